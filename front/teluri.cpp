// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "front/teluri.h"

#include <QByteArray>
#include <QStringDecoder>

namespace principal {

namespace {

// Matched without regard to case, so "TEL:" counts too; its four characters are what
// telephoneNumberFromUri skips.
constexpr QStringView Scheme = u"tel:";

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool isVisualSeparator(QChar c)
{
    return c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u' ';
}

bool isControl(QChar c)
{
    // C0 controls below space, DEL, and the C1 controls U+0080 to U+009F.
    return c < u' ' || (c >= u'\x7f' && c <= u'\x9f');
}

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    // Only reached for a hex digit: OR with 0x20 lowers A-F, so 'B' (0x42) becomes 'b' and gives
    // 0x62 - 0x61 + 10 = 11.
    return (c.unicode() | 0x20) - u'a' + 10;
}

// Nothing for a malformed escape, for bytes that are no UTF-8, and for any
// control character, escaped or not.
std::optional<QString> percentDecoded(QStringView text)
{
    // Escapes decode to bytes, so "%C3%A9" makes two bytes that are decoded as UTF-8 together with
    // the unescaped text around them.
    const QByteArray encoded = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) != '%') {
            bytes += encoded.at(i);
            continue;
        }
        // An escape needs two hex digits after '%': a "%4" at the end, or "%G1", is malformed.
        if (i + 2 >= encoded.size() || !isHexDigit(QLatin1Char(encoded.at(i + 1)))
            || !isHexDigit(QLatin1Char(encoded.at(i + 2))))
            return std::nullopt;
        bytes += char(hexValue(QLatin1Char(encoded.at(i + 1))) * 16
                      + hexValue(QLatin1Char(encoded.at(i + 2))));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    // Refuses decoded bytes that are no UTF-8, such as a lone "%FF".
    if (decoder.hasError())
        return std::nullopt;
    // Checked after decoding, so "%0A" is refused just as a raw newline would be.
    for (const QChar c : decoded) {
        if (isControl(c))
            return std::nullopt;
    }
    return decoded;
}

bool isGlobalNumber(QStringView number)
{
    if (!number.startsWith(u'+'))
        return false;
    bool digit = false;
    // After '+' only digits and visual separators may follow, and at least one digit must, so "+"
    // or "+()" fails.
    for (const QChar c : number.mid(1)) {
        if (isDigit(c))
            digit = true;
        else if (!isVisualSeparator(c))
            return false;
    }
    return digit;
}

bool isLocalNumber(QStringView number)
{
    bool digit = false;
    for (const QChar c : number) {
        // Hex letters, '*' and '#' count as digits here, so "*#" passes but "--" does not.
        if (isHexDigit(c) || c == u'*' || c == u'#')
            digit = true;
        else if (!isVisualSeparator(c))
            return false;
    }
    return digit;
}

bool isParameter(QStringView parameter)
{
    const qsizetype equals = parameter.indexOf(u'=');
    // With no '=' the index is -1 and the whole parameter is its name.
    const QStringView name = parameter.left(equals);
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-'))
            return false;
    }
    // A bare name passes, but "ext=" with an empty value fails.
    return equals < 0 || equals + 1 < parameter.size();
}

} // namespace

bool hasTelScheme(QStringView text)
{
    return text.startsWith(Scheme, Qt::CaseInsensitive);
}

std::optional<QString> telephoneNumberFromUri(QStringView uri)
{
    if (!hasTelScheme(uri))
        return std::nullopt;
    QStringView rest = uri.mid(Scheme.size());
    if (rest.startsWith(u"//"))
        rest = rest.mid(2);

    const qsizetype semicolon = rest.indexOf(u';');
    if (semicolon >= 0) {
        const QStringView parameters = rest.mid(semicolon + 1);
        // Parameters must decode and be well formed, but their values are dropped; an empty one
        // from ";;" fails for lack of a name.
        if (!percentDecoded(parameters))
            return std::nullopt;
        for (const QStringView parameter : parameters.tokenize(u';')) {
            if (!isParameter(parameter))
                return std::nullopt;
        }
    }

    // With no ';' the whole rest is the number, so "tel:+55-11-5555;ext=12" gives "+55-11-5555",
    // separators kept.
    const std::optional<QString> number = percentDecoded(rest.left(semicolon));
    if (!number || !(isGlobalNumber(*number) || isLocalNumber(*number)))
        return std::nullopt;
    return number;
}

} // namespace principal
