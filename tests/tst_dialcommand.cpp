// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialcommand.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using dial::DialMode;

// Checks the dial command builders row by row, then checks the Windows-1252 table over every BMP
// code unit and every byte against Qt's own converter.
class TestDialCommand final : public QObject
{
    Q_OBJECT

private slots:
    void command_data();
    void command();
    void tableMatchesQtsConverter();
};

// Each row gives a number, a mode, the expected command text and the expected bytes; the bytes are
// the text encoded to Windows-1252 with "\r\n" appended once at the end.
void TestDialCommand::command_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<DialMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Tone puts T after "ATD" and Pulse puts P; the number follows unchanged.
    QTest::newRow("tone") << "5551234" << DialMode::Tone << "ATDT5551234" << QByteArray("ATDT5551234\r\n");
    QTest::newRow("pulse") << "5551234" << DialMode::Pulse << "ATDP5551234" << QByteArray("ATDP5551234\r\n");
    // An empty number still yields the prefix and the line end.
    QTest::newRow("empty number") << "" << DialMode::Tone << "ATDT" << QByteArray("ATDT\r\n");
    QTest::newRow("empty number, pulse") << "" << DialMode::Pulse << "ATDP" << QByteArray("ATDP\r\n");
    QTest::newRow("blanks and hyphens unchanged")
        << " 0 21-5555 1234 " << DialMode::Tone << "ATDT 0 21-5555 1234 " << QByteArray("ATDT 0 21-5555 1234 \r\n");
    QTest::newRow("two blanks") << "  " << DialMode::Tone << "ATDT  " << QByteArray("ATDT  \r\n");
    QTest::newRow("dial modifiers pass") << "9W,*70#P12;" << DialMode::Tone << "ATDT9W,*70#P12;"
                                         << QByteArray("ATDT9W,*70#P12;\r\n");
    // Every CR and LF is dropped wherever it stands, so "\r12\n34\r\n5\n\r" becomes "12345" and
    // the appended "\r\n" stays the command's only line break.
    QTest::newRow("CR and LF left out") << "\r12\n34\r\n5\n\r" << DialMode::Tone << "ATDT12345"
                                        << QByteArray("ATDT12345\r\n");
    QTest::newRow("only a line break") << "\r\n" << DialMode::Pulse << "ATDP" << QByteArray("ATDP\r\n");
    // Only CR and LF are dropped; tab and vertical tab pass through. The literal is split after
    // \x0b because the hex escape would otherwise swallow the following "3".
    QTest::newRow("other control characters stay") << QStringLiteral("1\t2\x0b" "3") << DialMode::Tone
                                                    << QStringLiteral("ATDT1\t2\x0b" "3") << QByteArray("ATDT1\t2\x0b" "3\r\n");
    QTest::newRow("Windows-1252") << QStringLiteral("é€ç") << DialMode::Tone << QStringLiteral("ATDTé€ç")
                                  << QByteArray("ATDT\xe9\x80\xe7\r\n");
    // These characters lie outside Latin-1 yet still get single bytes, here in the 0x80–0x9F
    // range.
    QTest::newRow("Windows-1252 beyond Latin-1") << QStringLiteral("–Š™") << DialMode::Tone << QStringLiteral("ATDT–Š™")
                                                 << QByteArray("ATDT\x96\x8a\x99\r\n");
    // A character with no Windows-1252 byte becomes one '?' in the bytes only; the text keeps the
    // character.
    QTest::newRow("no Windows-1252 byte") << QStringLiteral("1中2") << DialMode::Tone << QStringLiteral("ATDT1中2")
                                          << QByteArray("ATDT1?2\r\n");
    // A surrogate pair encodes one character, so it yields a single '?', not two.
    QTest::newRow("surrogate pair is one character") << QStringLiteral("1\U0001F600" "2") << DialMode::Tone
                                                     << QStringLiteral("ATDT1\U0001F600" "2") << QByteArray("ATDT1?2\r\n");
    // An unpaired surrogate also yields one '?', both in the middle and as the last code unit.
    QTest::newRow("lone surrogate") << QStringLiteral("1") + QChar(0xd800) + u'2' << DialMode::Tone
                                    << QStringLiteral("ATDT1") + QChar(0xd800) + u'2' << QByteArray("ATDT1?2\r\n");
    QTest::newRow("lone surrogate at the end") << QStringLiteral("1") + QChar(0xd83d) << DialMode::Tone
                                               << QStringLiteral("ATDT1") + QChar(0xd83d) << QByteArray("ATDT1?\r\n");
    // U+001A maps to its own byte 0x1A rather than '?', even though the converter uses 0x1A as its
    // marker for unmapped input.
    QTest::newRow("SUB itself is a byte") << QStringLiteral("1\x1a" "2") << DialMode::Tone << QStringLiteral("ATDT1\x1a" "2")
                                          << QByteArray("ATDT1\x1a" "2\r\n");
}

void TestDialCommand::command()
{
    QFETCH(QString, number);
    QFETCH(DialMode, mode);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(dial::commandText(number, mode), text);
    QCOMPARE(dial::commandBytes(number, mode), bytes);
}

// Our code page table against the system's converter: every character of the
// BMP, lone surrogates included, goes to the byte that the converter gives it,
// or to '?' where the converter has none; every byte reads back the same.
void TestDialCommand::tableMatchesQtsConverter()
{
    // Stateless makes each single-unit encode independent, so a high surrogate left open by one
    // call cannot change the bytes of the next.
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    QVERIFY(encoder.isValid());
    // The counter is char32_t so that c <= 0xFFFF can become false; a 16-bit counter would wrap to
    // 0 and never stop.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const QChar character{char16_t(c)};
        const QByteArray converted = encoder.encode(QStringView(&character, 1));
        // The converter marks what it cannot map with SUB (0x1A).
        const bool mapped = converted.size() == 1 && (converted.front() != '\x1a' || c == 0x1a);
        const QByteArray expected = mapped ? converted : QByteArray("?");
        const QByteArray ours = dial::toWindows1252(QStringView(&character, 1));
        // The message shows the code point as four lowercase hex digits, e.g. "U+00e9", followed
        // by our bytes and the converter's bytes in hex.
        if (ours != expected)
            QFAIL(qPrintable(QStringLiteral("U+%1: %2, the converter %3")
                                 .arg(uint(c), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(ours.toHex()), QString::fromLatin1(expected.toHex()))));
    }

    QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    // Every byte 0–255 must decode to exactly one UTF-16 unit equal to what fromWindows1252
    // returns.
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(uint(dial::fromWindows1252(std::uint8_t(b))), uint(decoded.front().unicode()));
    }
}

// Runs without a GUI application object, as nothing here needs one.
QTEST_GUILESS_MAIN(TestDialCommand)
#include "tst_dialcommand.moc"
