// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialcommand.h"

namespace dial {

QString commandText(const QString &number, DialMode mode)
{
    QString text = mode == DialMode::Tone ? QStringLiteral("ATDT") : QStringLiteral("ATDP");
    text.reserve(text.size() + number.size());
    for (QChar c : number) {
        if (c != u'\r' && c != u'\n')
            text.append(c);
    }
    return text;
}

char16_t fromWindows1252(std::uint8_t byte)
{
    // The code page is Latin-1 but for 0x80 to 0x9F. The five bytes that it
    // leaves unassigned stand for the C1 controls of the same value, as
    // Qt's converter has them.
    static constexpr char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : char16_t(byte);
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // a character beyond the BMP: one '?'
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = char(c);
        } else {
            for (int b = 0x80; b < 0xA0; ++b) {
                if (fromWindows1252(std::uint8_t(b)) == c) {
                    byte = char(b);
                    break;
                }
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

QByteArray commandBytes(const QString &number, DialMode mode)
{
    QByteArray bytes = toWindows1252(commandText(number, mode));
    bytes.append("\r\n", 2);
    return bytes;
}

} // namespace dial
