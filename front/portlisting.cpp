// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "front/portlisting.h"

#include "dial/comnumber.h"
#include "dial/modemline.h"
#include "dial/opendiagnostic.h"
#include "dial/portmap.h"
#include "dial/portname.h"
#include "dial/printableline.h"
#include "dial/serialport.h"
#include "front/optionscan.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <map>
#include <set>

#include <sys/stat.h>

namespace kuvora {

namespace {

// The COM names a host reaches with "/p1" to "/p4".
constexpr uint HostComNames = 4;
// The COM name the port box starts on, which a start with no "/p" dials.
constexpr uint StartComName = principal::LayoutPortIndex + 1;

QString local(const QByteArray &path)
{
    return dial::printableLine(QFile::decodeName(path));
}

QString state(const QByteArray &device)
{
    dial::SerialPort port;
    if (port.open(QFile::decodeName(device))) {
        port.close();
        return QStringLiteral("presente e livre");
    }
    if (port.openError() == dial::OpenError::NotFound)
        return QStringLiteral("ausente");
    return QStringLiteral("não abre: ") + dial::openFailureReason(port.openFailure());
}

// What the dial's judgement says of a line found, before anything opens it.
dial::OpenFailure judged(const QByteArray &device)
{
    struct stat st{};
    if (::stat(device.constData(), &st) != 0)
        return {};
    return dial::judgeModemLine(st);
}

QString userMapFile()
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kuvora/portas.conf");
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != u'/' && file.startsWith(home + u'/'))
        return u'~' + file.sliced(home.size());
    return file;
}

} // namespace

QString portListing(const dial::PortMap &map, const QList<dial::SerialLine> &lines)
{
    QString out = QStringLiteral("Portas COM e o dispositivo que cada uma abre:\n");
    std::map<uint, QString> mappedIn; // COM number -> the file that maps it
    for (uint n = 1; n <= HostComNames; ++n)
        mappedIn.emplace(n, QString());
    for (const dial::PortMap::Entry &entry : map.entries())
        mappedIn.insert_or_assign(entry.number, entry.file);

    std::map<QByteArray, QStringList> reachedBy; // canonical device -> COM names
    for (const auto &[n, file] : mappedIn) {
        const QString name = QStringLiteral("COM%1").arg(n);
        const QByteArray device = dial::devicePathForPort(name, map);
        reachedBy[dial::followDeviceLinks(device)].append(name);
        out += QStringLiteral("  %1  %2  %3").arg(name, local(device), state(device));
        if (!file.isEmpty())
            out += QStringLiteral(" (mapeada em %1)").arg(dial::printableLine(file));
        out += u'\n';
    }

    out += u'\n';
    if (lines.isEmpty()) {
        out += QStringLiteral("Nenhuma linha serial encontrada. Ligue o modem e rode de novo.\n");
        return out;
    }
    out += QStringLiteral("Linhas seriais encontradas:\n");

    // A COM name to offer for each line that none reaches, among the names
    // free to map: neither mapped nor the name of a serial line found here.
    // The first such line gets the port box's starting entry when that one is
    // free, since a start from the menu or a tel: link dials there; then the
    // lowest free names from COM1 up.
    std::set<QByteArray> found;
    for (const dial::SerialLine &line : lines)
        found.insert(dial::followDeviceLinks(line.device));
    std::set<uint> offered;
    const auto isFree = [&](uint n) {
        return !map.device(n) && offered.count(n) == 0
            && found.count(dial::followDeviceLinks(dial::legacyComDevice(n))) == 0;
    };
    const auto nextFreeName = [&] {
        uint offer = StartComName;
        if (!isFree(offer)) {
            offer = 1;
            while (!isFree(offer))
                ++offer;
        }
        offered.insert(offer);
        return offer;
    };

    QStringList additions;
    for (const dial::SerialLine &line : lines) {
        out += QStringLiteral("  %1\n").arg(local(line.device));
        if (!line.stableLink.isEmpty())
            out += QStringLiteral("    nome estável: %1\n").arg(local(line.stableLink));
        if (!line.driver.isEmpty())
            out += QStringLiteral("    driver: %1\n").arg(dial::printableLine(line.driver));
        if (line.bus == u"usb") {
            QString usb = QStringLiteral("    USB %1:%2").arg(line.vendorId, line.modelId);
            if (!line.vendor.isEmpty())
                usb += QStringLiteral(", fabricante: ") + line.vendor;
            if (!line.model.isEmpty())
                usb += QStringLiteral(", modelo: ") + line.model;
            out += dial::printableLine(usb) + u'\n';
        } else if (!line.bus.isEmpty()) {
            out += QStringLiteral("    barramento: %1\n").arg(dial::printableLine(line.bus));
        }
        const auto reached = reachedBy.find(dial::followDeviceLinks(line.device));
        // The kernel's console, a getty's line: no modem, whatever its hardware.
        const dial::OpenFailure refused = judged(line.device);
        if (refused.kind == dial::OpenError::NotAModemLine)
            out += QStringLiteral("    %1\n").arg(dial::openFailureReason(refused));
        if (reached != reachedBy.end()) {
            out += QStringLiteral("    aberta por: %1\n").arg(reached->second.join(QStringLiteral(", ")));
        } else if (refused.kind != dial::OpenError::NotAModemLine) {
            const QByteArray path = line.stableLink.isEmpty() ? line.device : line.stableLink;
            const QString addition = QStringLiteral("COM%1=%2").arg(nextFreeName()).arg(local(path));
            out += QStringLiteral("    nenhum nome COM a abre; para isso: %1\n").arg(addition);
            additions.append(addition);
        }
    }

    if (!additions.isEmpty()) {
        out += QStringLiteral("\nPara usar um destes modems por um nome COM, acrescente a linha dele a %1,\n"
                              "abaixo de [portas] (crie o arquivo se não existir):\n\n[portas]\n")
                   .arg(userMapFile());
        for (const QString &addition : additions)
            out += addition + u'\n';
    }
    return out;
}

} // namespace kuvora
