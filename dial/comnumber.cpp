// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/comnumber.h"

// QStringView::toUInt() is defined with QString.
#include <QString>

namespace dial {

std::optional<uint> comPortNumber(QStringView portName)
{
    if (portName.size() <= 3 || !portName.startsWith(u"COM", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = portName.sliced(3);
    // ASCII digits only, and no leading zero: "COM01" or "COM1x" name no port.
    if (digits.front() == u'0')
        return std::nullopt;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const uint number = digits.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QByteArray legacyComDevice(uint number)
{
    return QByteArrayLiteral("/dev/ttyS") + QByteArray::number(number - 1);
}

} // namespace dial
