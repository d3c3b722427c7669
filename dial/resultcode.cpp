// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/resultcode.h"

#include <QByteArray>

#include <optional>

namespace dial {

namespace {

std::optional<ResultCode> codeOf(QByteArrayView text)
{
    struct Word
    {
        QByteArrayView verbose;
        QByteArrayView numeric;
        ResultCode code;
    };
    static constexpr Word words[] = {
        {"OK", "0", ResultCode::Ok},
        {"CONNECT", "1", ResultCode::Connect},
        {"RING", "2", ResultCode::Ring},
        {"NO CARRIER", "3", ResultCode::NoCarrier},
        {"ERROR", "4", ResultCode::Error},
        {"NO DIALTONE", "6", ResultCode::NoDialtone},
        {"BUSY", "7", ResultCode::Busy},
        {"NO ANSWER", "8", ResultCode::NoAnswer},
    };
    for (const Word &word : words) {
        if (text == word.verbose || text == word.numeric)
            return word.code;
    }
    // "CONNECT 9600", "CONNECT 33600/ARQ": the speed and protocol after it.
    if (text.startsWith("CONNECT") && (text.at(7) == ' ' || text.at(7) == '/'))
        return ResultCode::Connect;
    return std::nullopt;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// The line being gathered stays in the reader between calls, so a code split across reads, "O" in
// one and "K\r" in the next, is still found once its end arrives.
QList<ResultCode> ResultCodeReader::read(QByteArrayView bytes)
{
    QList<ResultCode> codes;
    for (const char c : bytes) {
        // For "OK\r\n" the CR ends "OK" and the LF then ends an empty line, which matches no code,
        // so each reply is reported once.
        if (c == '\r' || c == '\n' || c == '\0') {
            endLine(codes);
        } else if (size < LineLimit) {
            line[std::size_t(size++)] = c;
        } else {
            // The rest of an overlong line is dropped but remembered, so a 70-byte line that ends
            // in "OK" is not taken for a code.
            overlong = true;
        }
    }
    return codes;
}

void ResultCodeReader::endLine(QList<ResultCode> &codes)
{
    QByteArrayView text(line.data(), size);
    const bool whole = !overlong;
    size = 0;
    overlong = false;
    if (!whole)
        return;
    // Blanks are trimmed at both ends, so "  BUSY\t" matches as "BUSY".
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    if (const auto code = codeOf(text))
        codes.append(*code);
}

} // namespace dial
