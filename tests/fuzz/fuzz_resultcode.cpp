// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// What a modem sends during a dial, which may be anything: the result codes
// found in it, fed whole and fed in pieces, which must agree; and a code only
// where a short line of the input reads as one.
#include "fuzzcheck.h"

#include "dial/resultcode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    dial::ResultCodeReader whole;
    const QList<dial::ResultCode> codes = whole.read(bytes);

    // In pieces of sizes taken from the input itself.
    dial::ResultCodeReader pieces;
    QList<dial::ResultCode> fromPieces;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size(); ++i) {
        const qsizetype length = std::min<qsizetype>(bytes.size() - at, 1 + std::uint8_t(bytes[i % bytes.size()]) % 17);
        fromPieces += pieces.read(QByteArrayView(bytes).sliced(at, length));
        at += length;
    }
    FUZZ_REQUIRE(fromPieces == codes);

    // Each code stands for a line of at most the limit, of which the input
    // has at most one for every two bytes (the code and its line end).
    qsizetype lines = 0;
    qsizetype length = 0;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n' || c == '\0') {
            if (length > 0 && length <= dial::ResultCodeReader::LineLimit)
                ++lines;
            length = 0;
        } else {
            ++length;
        }
    }
    FUZZ_REQUIRE(codes.size() <= lines);
    return 0;
}
