// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/portname.h"

#include "dial/comnumber.h"
#include "dial/portmap.h"

#include <QDir>
#include <QFile>

#include <climits>

#include <unistd.h>

namespace dial {

QByteArray followDeviceLinks(const QByteArray &path)
{
    // By readlink() and not realpath(): the links that matter here are those
    // udev makes in /dev, and umockdev's realpath(), under which the tests run,
    // overruns its buffer for the devices it fakes.
    QByteArray current = path;
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(current.constData(), target, sizeof target);
        if (size <= 0 || size >= ssize_t(sizeof target))
            break;
        QByteArray next(target, size);
        if (!next.startsWith('/'))
            next.prepend(current.left(current.lastIndexOf('/') + 1));
        current = QFile::encodeName(QDir::cleanPath(QFile::decodeName(next)));
    }
    return current;
}

QByteArray devicePathForPort(const QString &portName, const PortMap &map)
{
    if (portName.startsWith(u'/'))
        return QFile::encodeName(portName);
    const auto number = comPortNumber(portName);
    if (!number)
        return {};
    return map.device(*number).value_or(legacyComDevice(*number));
}

QByteArray devicePathForPort(const QString &portName)
{
    if (portName.startsWith(u'/'))
        return QFile::encodeName(portName);
    // The map is read only once a COM name is asked for: a typed path, and
    // the start-up, never wait for it.
    const auto number = comPortNumber(portName);
    if (!number)
        return {};
    return PortMap::deviceForThisProcess(*number).value_or(legacyComDevice(*number));
}

} // namespace dial
