// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options, scanned into the start values and applied to a
// real window: what each argument list leaves in the port box, the tone/pulse
// choice and the number field, and what an auto-dial, which starts from the
// same values before the window exists, dials.
#include "front/optionscan.h"
#include "principal/tkuvora1.h"
#include "support/control.h"

#include <QTest>

using namespace principal;

// Each row of options_data runs options once, with that row's columns fetched as the expected port
// text, port index, tone choice, number and auto-dial flag.
class TestOptionScan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void options_data();
    void options();
    void longArgumentIsCut();
};

void TestOptionScan::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<bool>("tone");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("autoDial");

    using L = QStringList;
    const QString none;
    // clang-format off
    QTest::newRow("no arguments") << L{} << "COM2" << 1 << true << none << false;
    QTest::newRow("/p2") << L{"/p2"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/p1") << L{"/p1"} << "COM1" << 0 << true << none << false;
    QTest::newRow("/p3") << L{"/p3"} << "COM3" << 2 << true << none << false;
    QTest::newRow("/p4") << L{"/p4"} << "COM4" << 3 << true << none << false;
    // Only the one character after "/p" is read, so "/p12" reads '1' and selects COM1 at index 0;
    // digits 1 to 4 map to indexes 0 to 3.
    QTest::newRow("/p12 reads one digit") << L{"/p12"} << "COM1" << 0 << true << none << false;
    // A digit outside 1 to 4 leaves the box with no current item: its text is empty and its index
    // is -1.
    QTest::newRow("/p0 selects nothing") << L{"/p0"} << "" << -1 << true << none << false;
    QTest::newRow("/p5 past the list") << L{"/p5"} << "" << -1 << true << none << false;
    QTest::newRow("/p7 past the list") << L{"/p7"} << "" << -1 << true << none << false;
    QTest::newRow("/p9 past the list") << L{"/p9"} << "" << -1 << true << none << false;
    // When "/p" is followed by neither a digit nor a path, the default port stays; a separate "3"
    // argument is not read as part of "/p".
    QTest::newRow("/p alone") << L{"/p"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/px") << L{"/px"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/p+") << L{"/p+"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/p and 3 apart") << L{"/p", "3"} << "COM2" << 1 << true << none << false;
    // A path after "/p" becomes the port text. Since it is no item of the list, the index is -1.
    QTest::newRow("/p with a device path") << L{"/p/dev/ttyACM0"} << "/dev/ttyACM0" << -1 << true << none << false;
    QTest::newRow("later /p wins") << L{"/p/dev/ttyACM0", "/p3"} << "COM3" << 2 << true << none << false;
    QTest::newRow("later path wins") << L{"/p3", "/p/dev/ttyACM0"} << "/dev/ttyACM0" << -1 << true << none << false;
    QTest::newRow("later /p4 wins over /p0") << L{"/p0", "/p4"} << "COM4" << 3 << true << none << false;
    // "/p/" gives an empty path, so whatever port was chosen before it is kept.
    QTest::newRow("/p/ names no path") << L{"/p/"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/p/ keeps an earlier /p") << L{"/p3", "/p/"} << "COM3" << 2 << true << none << false;
    QTest::newRow("/p/ keeps an earlier path") << L{"/p/dev/ttyS4", "/p/"} << "/dev/ttyS4" << -1 << true << none << false;
    // Only a '0' right after "/t" selects pulse; any other rest, or none, selects tone, and the
    // last "/t" decides.
    QTest::newRow("/t0 is pulse") << L{"/t0"} << "COM2" << 1 << false << none << false;
    QTest::newRow("/t0x is pulse") << L{"/t0x"} << "COM2" << 1 << false << none << false;
    QTest::newRow("/t is tone") << L{"/t"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/t1 is tone") << L{"/t1"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/tone is tone") << L{"/tone"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/t0 then /t") << L{"/t0", "/t"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/t and 0 apart") << L{"/t", "0"} << "COM2" << 1 << true << none << false;
    // Option letters are matched in lower case only, and only after a '/'; these arguments change
    // nothing.
    QTest::newRow("upper case is ignored") << L{"/P3", "/T0", "/N", "x", "/A"} << "COM2" << 1 << true << none << false;
    QTest::newRow("other leading character") << L{"-p3", "-t0", "-a"} << "COM2" << 1 << true << none << false;
    QTest::newRow("/n number") << L{"/n", "5551234"} << "COM2" << 1 << true << "5551234" << false;
    // Text glued to "/n" is ignored, as "/nx" also shows; the number is always the next argument.
    QTest::newRow("/n glued number is not taken") << L{"/n5551234"} << "COM2" << 1 << true << "" << false;
    QTest::newRow("/n last empties") << L{"/n"} << "COM2" << 1 << true << "" << false;
    QTest::newRow("/n with blanks") << L{"/n", "555 12 34"} << "COM2" << 1 << true << "555 12 34" << false;
    QTest::newRow("/n one blank") << L{"/n", " "} << "COM2" << 1 << true << " " << false;
    // The argument after "/n" is taken verbatim as the number, yet is still scanned as an option.
    // Here "/a" both fills the number and turns on auto-dial.
    QTest::newRow("/n /a: both") << L{"/n", "/a"} << "COM2" << 1 << true << "/a" << true;
    QTest::newRow("/n /p3: both") << L{"/n", "/p3"} << "COM3" << 2 << true << "/p3" << false;
    // Empty arguments are passed over, so the argument after "/n" here is "/a".
    QTest::newRow("empty argument is none") << L{"/n", "", "/a"} << "COM2" << 1 << true << "/a" << true;
    QTest::newRow("/nx acts as /n") << L{"/nx", "12"} << "COM2" << 1 << true << "12" << false;
    QTest::newRow("/auto acts as /a") << L{"/auto"} << "COM2" << 1 << true << none << true;
    QTest::newRow("/a anywhere") << L{"/a", "/p3", "/t0", "/n", "9"} << "COM3" << 2 << false << "9" << true;
    QTest::newRow("lone /, //p3, /x") << L{"/", "//p3", "/x"} << "COM2" << 1 << true << none << false;
    QTest::newRow("accented number") << L{"/n", "ÁÉ-123"} << "COM2" << 1 << true << "ÁÉ-123" << false;
    QTest::newRow("number outside Latin-1") << L{"/n", "número€"} << "COM2" << 1 << true << "número€" << false;
    QTest::newRow("everything") << L{"/p3", "/t0", "/n", "5551234", "/a"} << "COM3" << 2 << false << "5551234" << true;
    QTest::newRow("everything twice, the later wins") << L{"/p3", "/t0", "/n", "1", "/a", "/p1", "/t1", "/n", "2", "/a"}
                                                      << "COM1" << 0 << true << "2" << true;
    // Our own words are a host's text like any other where they are not alone.
    QTest::newRow("/n --version /a") << L{"/n", "--version", "/a"} << "COM2" << 1 << true << "--version" << true;
    QTest::newRow("--help among options") << L{"/n", "5551234", "/a", "--help"} << "COM2" << 1 << true << "5551234" << true;
    QTest::newRow("/n --portas") << L{"/n", "--portas"} << "COM2" << 1 << true << "--portas" << false;
    // Qt's own options stay in the list and are treated like any other text: "-display" becomes
    // the number and "-platform" is ignored.
    QTest::newRow("Qt's options are a host's text") << L{"/n", "-display", "/a", "-platform", "/t0"} << "COM2" << 1 << false << "-display" << true;
    QTest::newRow("/n tel: is verbatim") << L{"/n", "tel:5551234"} << "COM2" << 1 << true << "tel:5551234" << false;
    // A "tel:" link is read only when it is the only non-empty argument; beside any option it
    // counts for nothing.
    QTest::newRow("tel: with /a is no link") << L{"tel:5551234", "/a"} << "COM2" << 1 << true << none << true;
    QTest::newRow("tel: with /p3 is no link") << L{"/p3", "tel:5551234"} << "COM3" << 2 << true << none << false;
    // The "tel:" prefix is dropped and the rest is kept unchanged, separators included.
    QTest::newRow("tel: alone") << L{"tel:5551234"} << "COM2" << 1 << true << "5551234" << false;
    QTest::newRow("tel: alone, with separators") << L{"tel:+55-21-5555-1234"} << "COM2" << 1 << true << "+55-21-5555-1234" << false;
    QTest::newRow("tel: with /n is no link") << L{"tel:5551234", "/n", "777"} << "COM2" << 1 << true << "777" << false;
    QTest::newRow("tel: alone among empty ones") << L{"", "tel:5551234", ""} << "COM2" << 1 << true << "5551234" << false;
    // clang-format on
}

void TestOptionScan::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, portText);
    QFETCH(int, portIndex);
    QFETCH(bool, tone);
    QFETCH(QString, number);
    QFETCH(bool, autoDial);

    // The auto-dial flag is checked on the scan alone, because an auto-dial starts before any
    // window exists.
    QCOMPARE(scanOptions(arguments).autoDial, autoDial);

    // The same start values feed both the window and the dial request checked below, so the two
    // can be compared.
    const StartValues values = startValues(scanOptions(arguments));
    Tkuvora1 w(values);
    // The widgets are found by object name, so the window must keep the names "porta", "Tom",
    // "Pulso" and "telefone" for this test to reach them.
    auto *porta = w.findChild<FlatComboBox *>(QStringLiteral("porta"));
    QCOMPARE(porta->currentText(), portText);
    QCOMPARE(porta->currentIndex(), portIndex);
    QCOMPARE(w.findChild<FlatRadioButton *>(QStringLiteral("Tom"))->isChecked(), tone);
    // Both radio buttons are checked so that exactly one of them is on.
    QCOMPARE(w.findChild<FlatRadioButton *>(QStringLiteral("Pulso"))->isChecked(), !tone);
    QCOMPARE(w.findChild<FlatEdit *>(QStringLiteral("telefone"))->text(), number);

    // An auto-dial dials what the window then shows.
    const dial::DialRequest request = values.dialRequest();
    // The request is compared with the same expected columns as the window, so what an auto-dial
    // sends matches what the window shows.
    QCOMPARE(request.portName, portText);
    QCOMPARE(request.number, number);
    QCOMPARE(request.mode, tone ? dial::DialMode::Tone : dial::DialMode::Pulse);
}

void TestOptionScan::longArgumentIsCut()
{
    // The 10000 characters exceed MaxArgumentLength, so the number is cut to exactly
    // MaxArgumentLength sevens.
    const QString longNumber(10000, u'7');
    const StartOptions options = scanOptions({QStringLiteral("/n"), longNumber});
    QCOMPARE(options.number, QString(MaxArgumentLength, u'7'));

    // A character outside the BMP is never split at the cut.
    QString astral = QString(MaxArgumentLength - 1, u'1') + QString::fromUtf8("😀");
    // The emoji takes two UTF-16 units, so this string holds MaxArgumentLength + 1 units. A cut at
    // MaxArgumentLength would fall between the two surrogates, so the whole pair is dropped,
    // leaving MaxArgumentLength - 1 ones.
    QCOMPARE(scanOptions({QStringLiteral("/n"), astral}).number, QString(MaxArgumentLength - 1, u'1'));
}

// QTEST_MAIN creates a QApplication, which the widgets built in options() need.
QTEST_MAIN(TestOptionScan)
#include "tst_optionscan.moc"
