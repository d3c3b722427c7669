// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialcommand.h"

#include <QList>
#include <QStringEncoder>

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

QByteArray commandBytes(const QString &number, DialMode mode)
{
    const QString text = commandText(number, mode);
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // The converter marks a character it cannot map with the control byte SUB
    // (0x1A), and drops a surrogate left open at the end. Where either may have
    // happened, go again one character at a time and put '?' in its place.
    if (bytes.size() != text.size() || bytes.contains('\x1a')) {
        bytes.clear();
        // toUcs4() keeps a surrogate pair one character and turns a lone
        // surrogate into U+FFFD, which has no Windows-1252 byte either.
        for (const uint ucs4 : text.toUcs4()) {
            const char32_t codePoint = ucs4;
            const QByteArray one = encoder.encode(QString::fromUcs4(&codePoint, 1));
            const bool mapped = one.size() == 1 && (one.front() != '\x1a' || codePoint == 0x1a);
            bytes.append(mapped ? one.front() : '?');
        }
    }
    bytes.append("\r\n", 2);
    return bytes;
}

} // namespace dial
