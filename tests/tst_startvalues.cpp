// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// An auto-dial starts before the window is built, from startValues(); a dial
// started from the window reads its controls. The two must never differ: for
// every command line, the controls after the window's creation hold exactly
// what startValues() says, the layout's own values included.
#include "principal/optionscan.h"
#include "principal/tkuvora1.h"
#include "support/control.h"

#include <QTest>

class TestStartValues final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlsAfterCreation_data();
    void controlsAfterCreation();
};

void TestStartValues::controlsAfterCreation_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Every row passes its argument list both to startValues and to the window's constructor.
    const auto row = [](const char *name, QStringList arguments) {
        QTest::newRow(name) << arguments;
    };
    // The rows pin no result of their own: each only requires that the window and startValues
    // agree for that command line, whatever value they pick.
    row("no arguments", {});
    row("/p1", {"/p1"});
    row("/p2", {"/p2"});
    row("/p3", {"/p3"});
    row("/p4", {"/p4"});
    row("/p0", {"/p0"});
    row("/p5", {"/p5"});
    row("/p9", {"/p9"});
    row("/p12 reads one digit", {"/p12"});
    row("/p alone", {"/p"});
    row("/px", {"/px"});
    row("/p+", {"/p+"});
    row("/p and 3 apart", {"/p", "3"});
    row("device path", {"/p/dev/ttyUSB0"});
    row("device path, then /p3", {"/p/dev/ttyUSB0", "/p3"});
    row("/p3, then device path", {"/p3", "/p/dev/ttyACM0"});
    row("/p0, then /p4", {"/p0", "/p4"});
    row("/t0", {"/t0"});
    row("/t", {"/t"});
    row("/tone", {"/tone"});
    row("/t0 then /t", {"/t0", "/t"});
    row("/t and 0 apart", {"/t", "0"});
    row("/n number", {"/n", "5551234"});
    row("/n last", {"/n"});
    row("/n /a", {"/n", "/a"});
    row("/n /p3", {"/n", "/p3"});
    row("/n, empty, /a", {"/n", "", "/a"});
    row("/n blanks", {"/n", " 021 5555-1234 "});
    row("/n one blank", {"/n", " "});
    row("/n accents", {"/n", "número€"});
    row("/nx", {"/nx", "123"});
    row("upper case ignored", {"/P3", "/T0", "/N", "9", "/A"});
    row("-p3 ignored", {"-p3"});
    row("tel: link", {"tel:+55-21-5555-1234"});
    row("tel: link, then /n", {"tel:5551234", "/n", "777"});
    row("tel: link, then /a", {"tel:5551234", "/a"});
    row("/p/", {"/p/"});
    row("/p3, then /p/", {"/p3", "/p/"});
    row("/auto", {"/auto"});
    row("everything", {"/p3", "/t0", "/n", "5551234", "/a"});
    // Options given twice: whichever value startValues keeps, the controls must hold the same one.
    row("everything twice", {"/p3", "/t0", "/n", "1", "/a", "/p1", "/t1", "/n", "2", "/a"});
}

void TestStartValues::controlsAfterCreation()
{
    QFETCH(QStringList, arguments);
    // The expected values come from the arguments alone, before any window exists; the window
    // built next from the same list must then show them.
    const StartValues values = startValues(scanOptions(arguments));

    Tkuvora1 w(arguments);
    auto *porta = control<FlatComboBox>(w, "porta");
    // Both the index and the shown text are compared, since the dial reads the text.
    QCOMPARE(porta->currentIndex(), values.portIndex);
    QCOMPARE(porta->currentText(), values.port);
    // Tom and Pulso are checked one by one, so exactly one of the two must be checked, and it must
    // be the one the tone flag says.
    QCOMPARE(control<FlatRadioButton>(w, "Tom")->isChecked(), values.tone);
    QCOMPARE(control<FlatRadioButton>(w, "Pulso")->isChecked(), !values.tone);
    QCOMPARE(control<FlatEdit>(w, "telefone")->text(), values.number);
    // No argument may change the list itself: every row must leave PortEntries in full, in its own
    // order.
    QCOMPARE(porta->count(), PortEntries.size());
    for (int i = 0; i < PortEntries.size(); ++i)
        QCOMPARE(porta->itemText(i), PortEntries.at(i));

    // The request built without a window must carry the same port text, number and mode that a
    // dial started from these controls would read.
    const dial::DialRequest request = values.dialRequest();
    QCOMPARE(request.portName, porta->currentText());
    QCOMPARE(request.number, control<FlatEdit>(w, "telefone")->text());
    QCOMPARE(request.mode, values.tone ? dial::DialMode::Tone : dial::DialMode::Pulse);
}

QTEST_MAIN(TestStartValues)
#include "tst_startvalues.moc"
