// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/portname.h"

#include <QFile>

namespace dial {

QByteArray devicePathForPort(const QString &portName)
{
    if (portName.startsWith(u'/'))
        return QFile::encodeName(portName);

    if (portName.size() <= 3 || !portName.startsWith(u"COM", Qt::CaseInsensitive))
        return {};
    const QStringView digits = QStringView(portName).sliced(3);
    // ASCII digits only, and no leading zero: "COM01" or "COM1x" name no port.
    if (digits.front() == u'0')
        return {};
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {};
    }
    bool ok = false;
    const uint number = digits.toUInt(&ok);
    if (!ok)
        return {};
    return QByteArrayLiteral("/dev/ttyS") + QByteArray::number(number - 1);
}

} // namespace dial
