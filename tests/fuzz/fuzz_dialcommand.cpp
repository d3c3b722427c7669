// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The dial command built from whatever the number field holds.
#include "fuzzcheck.h"

#include "dial/dialcommand.h"

#include <QList>
#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzzBytes(data, size);
    // The first byte chooses tone or pulse, and how the rest becomes text:
    // UTF-8 as typed or pasted, or raw UTF-16 with lone surrogates and all.
    const dial::DialMode mode = bytes.front() & 1 ? dial::DialMode::Pulse : dial::DialMode::Tone;
    const QByteArray rest = bytes.sliced(1);
    const QString number = bytes.front() & 2 ? fuzzUtf16(rest) : QString::fromUtf8(rest);

    const QString prefix = mode == dial::DialMode::Tone ? QStringLiteral("ATDT") : QStringLiteral("ATDP");
    QString kept = number;
    kept.remove(u'\r').remove(u'\n');

    const QString text = dial::commandText(number, mode);
    FUZZ_REQUIRE(text == prefix + kept);

    const QByteArray command = dial::commandBytes(number, mode);
    // One line: CR LF at the end and nowhere before it.
    FUZZ_REQUIRE(command.endsWith("\r\n"));
    const QByteArray body = command.chopped(2);
    FUZZ_REQUIRE(!body.contains('\r') && !body.contains('\n'));
    FUZZ_REQUIRE(body.startsWith(prefix.toLatin1()));

    // One byte for each character, a surrogate pair being one character.
    const QList<uint> characters = text.toUcs4();
    FUZZ_REQUIRE(body.size() == characters.size());
    QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const uint c = characters.at(i);
        const auto b = std::uint8_t(body.at(i));
        if (c < 0x80) {
            FUZZ_REQUIRE(b == c);
        } else if (b != '?') {
            // A byte other than the stand-in reads back as the same character.
            FUZZ_REQUIRE(b >= 0x80);
            const QString back = decoder.decode(QByteArrayView(body).sliced(i, 1));
            FUZZ_REQUIRE(back.size() == 1 && back.front().unicode() == c);
        }
    }
    return 0;
}
