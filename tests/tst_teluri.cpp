// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// tel: links on the command line: which ones fill in the number, and with what.
#include "front/optionscan.h"

#include <QTest>

using namespace principal;

// Data-driven test of scanOptions on command lines that hold tel: links: each row gives the
// arguments, whether a number is taken, and that number.
class TestTelUri : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void links_data();
    void links();
};

// Rows that fill in the number come first; the rest are refused, and for those the number column
// is never read.
void TestTelUri::links_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("number");

    using L = QStringList;
    const QString none;
    // clang-format off
    QTest::newRow("global") << L{"tel:+5511555512"} << true << "+5511555512";
    QTest::newRow("global with separators") << L{"tel:+1-(201)-555.0123"} << true << "+1-(201)-555.0123";
    QTest::newRow("local") << L{"tel:5551234"} << true << "5551234";
    // Whatever follows the first ';' is dropped: the phone-context is not joined onto the local
    // number.
    QTest::newRow("local with context") << L{"tel:863-1234;phone-context=+1-914-555"} << true << "863-1234";
    QTest::newRow("local star, hash, hex") << L{"tel:*31#12AB"} << true << "*31#12AB";
    QTest::newRow("extension dropped") << L{"tel:+1-201-555-0123;ext=1234"} << true << "+1-201-555-0123";
    QTest::newRow("several parameters") << L{"tel:7042;isub=8978;phone-context=example.com"} << true << "7042";
    // Percent escapes are decoded before the number is kept, in either letter case (next row): %2B
    // gives +, %28 and %29 give the brackets.
    QTest::newRow("escaped separators") << L{"tel:%2B55%2811%29-5555"} << true << "+55(11)-5555";
    QTest::newRow("escape in lower case") << L{"tel:%2b1%2d555"} << true << "+1-555";
    QTest::newRow("escaped hash") << L{"tel:*100%23"} << true << "*100#";
    QTest::newRow("escaped blanks") << L{"tel:+55%2011%205555%201234"} << true << "+55 11 5555 1234";
    QTest::newRow("literal blanks") << L{"tel:+55 11 5555-1234"} << true << "+55 11 5555-1234";
    QTest::newRow("upper-case scheme") << L{"TEL:+1555"} << true << "+1555";
    QTest::newRow("mixed-case scheme") << L{"Tel:0800"} << true << "0800";
    // Exactly two slashes after the colon are skipped; one or three refuse the link (rows further
    // down).
    QTest::newRow("// after the scheme") << L{"tel://+1555"} << true << "+1555";
    // A link counts only as the one argument, as the desktop hands it over.
    QTest::newRow("link after /n's argument") << L{"/n", "111", "tel:222"} << true << "111";
    QTest::newRow("link before /n") << L{"tel:222", "/n", "111"} << true << "111";
    QTest::newRow("link as /n's argument, verbatim") << L{"/n", "tel:+1555"} << true << "tel:+1555";
    QTest::newRow("invalid link as /n's argument") << L{"/n", "tel:x"} << true << "tel:x";
    // Empty arguments do not count, so the link is still the one argument.
    QTest::newRow("empty arguments around a link") << L{"", "tel:+1555", ""} << true << "+1555";

    // From here on the link is refused, and StartOptions stays at its defaults.
    QTest::newRow("empty") << L{"tel:"} << false << none;
    QTest::newRow("+ alone") << L{"tel:+"} << false << none;
    QTest::newRow("separators only") << L{"tel:+-.()"} << false << none;
    QTest::newRow("letter in a global number") << L{"tel:+1A55"} << false << none;
    QTest::newRow("letter outside hex") << L{"tel:555-CALL"} << false << none;
    QTest::newRow("full-width digits") << L{"tel:５５５"} << false << none;
    // An escape that decodes to a control character refuses the whole link rather than being
    // stripped out.
    QTest::newRow("escaped CR LF") << L{"tel:555%0D%0A/a"} << false << none;
    QTest::newRow("escaped NUL") << L{"tel:555%001"} << false << none;
    QTest::newRow("literal line feed") << L{"tel:555\n1"} << false << none;
    QTest::newRow("tab") << L{"tel:555\t1234"} << false << none;
    QTest::newRow("control in a parameter") << L{"tel:555;ext=1%0A"} << false << none;
    QTest::newRow("DEL") << L{"tel:555;x=%7F"} << false << none;
    QTest::newRow("truncated escape") << L{"tel:555%2"} << false << none;
    QTest::newRow("non-hex escape") << L{"tel:%zz555"} << false << none;
    QTest::newRow("invalid UTF-8") << L{"tel:555;x=%C3%28"} << false << none;
    // An escaped ';' is refused; it is not read as the start of a parameter.
    QTest::newRow("escaped ;") << L{"tel:555%3B1"} << false << none;
    QTest::newRow("empty parameter") << L{"tel:555;"} << false << none;
    QTest::newRow("parameter without name") << L{"tel:555;=1"} << false << none;
    QTest::newRow("parameter without value") << L{"tel:555;ext="} << false << none;
    QTest::newRow("blank in a parameter name") << L{"tel:555;e xt=1"} << false << none;
    QTest::newRow("one slash") << L{"tel:/555"} << false << none;
    QTest::newRow("three slashes") << L{"tel:///555"} << false << none;
    QTest::newRow("no colon") << L{"tel+555"} << false << none;
    // With more than one non-empty argument, a link fills in nothing.
    QTest::newRow("two links") << L{"tel:111", "tel:222"} << false << none;
    QTest::newRow("link and another argument") << L{"tel:111", "x"} << false << none;
    QTest::newRow("other schemes") << L{"callto:555", "sip:555@example.com", "xtel:555"} << false << none;
    // clang-format on
}

void TestTelUri::links()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, taken);
    QFETCH(QString, number);

    // A link fills in the number and nothing else: above all, it never dials.
    StartOptions expected;
    if (taken)
        expected.number = number;
    // The whole StartOptions is compared, so a row fails if a link sets any field besides the
    // number.
    QCOMPARE(scanOptions(arguments), expected);
}

// No window is built: scanOptions only reads the argument list.
QTEST_GUILESS_MAIN(TestTelUri)
#include "tst_teluri.moc"
