// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/portmap.h"

#include "dial/opendiagnostic.h"
#include "dial/portname.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace dial {

namespace {

const QString FileName = QStringLiteral("kuvora/portas.conf");
const QString Section = QStringLiteral("portas");

// QSettings splits an unquoted value at its commas; a device path may hold
// one, and udev's names hold no blank that the split could have eaten.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace

QStringList PortMap::configFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
}

PortMap PortMap::read(const QStringList &folders, const Warn &warn)
{
    PortMap map;
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            map.readFile(folder + u'/' + FileName, warn);
    }
    return map;
}

const PortMap &PortMap::forThisProcess()
{
    static const PortMap map = read(configFolders(), [](const QString &line) {
        std::fputs((line.toLocal8Bit() + '\n').constData(), stderr);
    });
    return map;
}

std::optional<QByteArray> PortMap::device(uint number) const
{
    const auto found = byNumber.find(number);
    if (found == byNumber.end())
        return std::nullopt;
    return found->second.device;
}

QList<PortMap::Entry> PortMap::entries() const
{
    QList<Entry> list;
    list.reserve(qsizetype(byNumber.size()));
    for (const auto &[number, entry] : byNumber)
        list.append(entry);
    return list;
}

void PortMap::readFile(const QString &file, const Warn &warn)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return;
    const QString where = QStringLiteral("kuvora: %1: ").arg(printableLine(file));
    if (!info.isFile() || !info.isReadable()) {
        warn(where + QStringLiteral("não foi possível ler o arquivo; ignorado"));
        return;
    }

    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        warn(where + (settings.status() == QSettings::FormatError
                          ? QStringLiteral("o arquivo não está no formato INI; ignorado")
                          : QStringLiteral("não foi possível ler o arquivo; ignorado")));
        return;
    }

    std::map<uint, QString> seenHere;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        const qsizetype slash = key.indexOf(u'/');
        const QString section = slash < 0 ? QString() : key.first(slash);
        const QString name = key.sliced(slash + 1);
        const QString value = valueText(settings.value(key));
        const QString entry = printableLine(name) + u'=' + printableLine(value);
        if (section.compare(Section, Qt::CaseInsensitive) != 0 || name.contains(u'/')) {
            warn(where + QStringLiteral("\"%1\" está fora da seção [portas]; entrada ignorada")
                             .arg(printableLine(key) + u'=' + printableLine(value)));
            continue;
        }
        const auto number = comPortNumber(name);
        if (!number) {
            warn(where + QStringLiteral("\"%1\": \"%2\" não é um nome de porta como COM3; entrada ignorada")
                             .arg(entry, printableLine(name)));
            continue;
        }
        if (!value.startsWith(u'/')) {
            warn(where + QStringLiteral("\"%1\": o dispositivo deve ser um caminho absoluto, "
                                        "como /dev/ttyACM0; entrada ignorada")
                             .arg(entry));
            continue;
        }
        // Keys differ in letter case only ("COM3" and "com3"): keep one, say so.
        if (const auto same = seenHere.find(*number); same != seenHere.end()) {
            warn(where + QStringLiteral("\"%1\": COM%2 já foi dada como \"%3\"; entrada ignorada")
                             .arg(entry, QString::number(*number), printableLine(same->second)));
            continue;
        }
        seenHere.emplace(*number, name);
        // An earlier folder mapped it already: that one wins.
        byNumber.try_emplace(*number, Entry{*number, QFile::encodeName(value), file});
    }
}

} // namespace dial
