// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The frameless window's handling: the drag band and the close button, Esc
// and Enter wherever the focus is, the picture's menu with the About box, and
// a window that takes nothing while a modal box is up.
#include "front/optionscan.h"
#include "principal/tkuvora1.h"
#include "support/control.h"
#include "support/dialbytes.h"
#include "support/promptcloser.h"
#include "support/pseudoterminal.h"
#include "support/windowfixture.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

namespace {

// The port the fixture's window dials: made before the window, gone after it.
struct PortFirst
{
    // Fixture lists PortFirst before WindowFixture among its bases, so the language constructs
    // this pseudo-terminal before the window and destroys it after the window is gone.
    PseudoTerminal pty;
};

// The window as the user sees it: shown, active, its port a pseudo-terminal.
struct Fixture : PortFirst, WindowFixture<Tkuvora1>
{
    // With no arguments the port box is pointed at the pseudo-terminal's slave, so a dial lands
    // where the test can read it; arguments such as /p3 keep the port they choose. The number
    // 5551234 is what every expected dial command (ATDT5551234, ATDP5551234) is built from.
    explicit Fixture(const QStringList &arguments = {})
        : WindowFixture(arguments)
    {
        // A missing pseudo-terminal ends the whole run here instead of failing a single row.
        if (!pty.isValid())
            qFatal("no pseudo-terminal: %s", qPrintable(pty.errorString()));
        if (arguments.isEmpty())
            porta->setEditText(pty.slavePath());
        telefone->setText(QStringLiteral("5551234"));
        showActive();
    }
};

// Closing the active popup can leave another one active, so this loops until none remains; as
// cleanup it keeps a menu or list left open by one row from taking the next row's input.
void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// A point over the picture; moving the pointer here is what makes a later right-click on the
// status list open the window's menu, as menuAttachment checks.
const QPoint OverPicture(100, 140);
// A right-click here is no movement over the picture, yet the request lands on it.
const QPoint OverStatus(60, 70);
// Row 10 lies inside the drag band (rows 0 to 20), and column 130 is well away from the close
// button at columns 261 to 272.
const QPoint OverBand(130, 10);
// Inside the number field, whose own context menu a right-click here opens; hovering here detaches
// the window's menu from later right-clicks on the status list.
const QPoint OverNumber(150, 37);

} // namespace

// Each test builds a fresh window through Fixture, drives it with synthesized keys and mouse
// events, and checks what the pseudo-terminal received and which boxes and menus appeared.
class TestWindowHandling : public QObject
{
    Q_OBJECT

public:
    // Where the keyboard focus is when a key comes.
    enum class Focus { Number, Port, OpenList, Tone, Pulse, StatusList, Nowhere };
    // Q_ENUM registers each enum with the meta-type system, which QTest::addColumn needs to store
    // it in a data row and to print it on failure.
    Q_ENUM(Focus)
    // What the user does between two right-clicks on the picture.
    enum class Action { None, HoverNumber, PickEntry, ArrowKey, EditPort, HoverBand };
    Q_ENUM(Action)
    // What a right-click opens.
    enum class Menu { About, Nothing, OwnMenu };
    Q_ENUM(Menu)
    enum class Box { Prompt, About };
    Q_ENUM(Box)
    // Input meant for the window while a modal box is up.
    enum class Input { Esc, EscToNumberField, Enter, EnterToNumberField, CloseButton, DragInBand, RightClickOnPicture };
    Q_ENUM(Input)

private:
    // Returns the object name of the control that should hold the focus, or null where no control
    // in the window holds it.
    static const char *focusedControl(Focus focus);
    static void giveFocus(Fixture &f, Focus focus);
    // Brings up the box as the user does (the dial's prompt: a dial; the
    // About box: its menu entry); what the port then has received.
    static QByteArray openBox(Fixture &f, Box box);

private Q_SLOTS:
    // Runs after every test function, so a popup left open by one row does not swallow the next
    // row's input.
    void cleanup() { closePopups(); }

    // Each x_data slot fills a table of rows and QTest runs the matching slot once for every row.
    void hitTest_data();
    void hitTest();
    void pressInTheBand_data();
    void pressInTheBand();
    void enterDialsOnce_data();
    void enterDialsOnce();
    void heldEnterIsOnePress();
    void keyThatClosedABoxIsOnePress_data();
    void keyThatClosedABoxIsOnePress();
    void enterIsTheWindowsInThePortBox();
    void escapeCloses_data();
    void escapeCloses();
    void onlyLeftClickFocuses_data();
    void onlyLeftClickFocuses();
    void menuKeys_data();
    void menuKeys();
    void menuAttachment_data();
    void menuAttachment();
    void menuTargets_data();
    void menuTargets();
    void aboutBox_data();
    void aboutBox();
    void modalBoxBlocksWindow_data();
    void modalBoxBlocksWindow();
};

void TestWindowHandling::hitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<bool>("band");

    // QRect(261, 5, 12, 11) covers columns 261 to 272 and rows 5 to 15; the rows expect its left
    // column and top row to still count as band, so only (262, 6) to (272, 15) is the button.
    const QRect sairbt(261, 5, 12, 11);
    QTest::newRow("top-left corner") << QPoint(0, 0) << sairbt << true;
    QTest::newRow("last band row") << QPoint(130, 20) << sairbt << true;
    QTest::newRow("right end of the band") << QPoint(277, 20) << sairbt << true;
    QTest::newRow("first row below") << QPoint(130, 21) << sairbt << false;
    QTest::newRow("bottom row") << QPoint(130, 151) << sairbt << false;
    QTest::newRow("button's left column") << QPoint(261, 10) << sairbt << true;
    QTest::newRow("button's top row") << QPoint(266, 5) << sairbt << true;
    QTest::newRow("button, first reachable") << QPoint(262, 6) << sairbt << false;
    QTest::newRow("button, last reachable") << QPoint(272, 15) << sairbt << false;
    QTest::newRow("right of the button") << QPoint(273, 10) << sairbt << true;
    QTest::newRow("below the button") << QPoint(266, 16) << sairbt << true;
    QTest::newRow("left of the window") << QPoint(-1, 10) << sairbt << false;
    QTest::newRow("right of the window") << QPoint(278, 10) << sairbt << false;
    QTest::newRow("above the window") << QPoint(10, -1) << sairbt << false;
    // With the button moved to (0, 0) the result follows the rectangle passed in: (5, 5) leaves
    // the band and (266, 10), the old place, rejoins it.
    QTest::newRow("button elsewhere, over it") << QPoint(5, 5) << QRect(0, 0, 12, 11) << false;
    QTest::newRow("button elsewhere, old place") << QPoint(266, 10) << QRect(0, 0, 12, 11) << true;
}

void TestWindowHandling::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(QRect, button);
    QFETCH(bool, band);
    // FormHitTest is static and takes the button's rectangle as an argument, so it is tested
    // without building a window.
    QCOMPARE(Tkuvora1::FormHitTest(point, button), band);
}

void TestWindowHandling::pressInTheBand_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("closes");

    // A null travel makes the drag a press and release in place, that is, a click; only such a
    // click inside the button's reachable area closes the window.
    QTest::newRow("band, left end") << QPoint(0, 10) << QPoint(40, 30) << true << false;
    QTest::newRow("band, last row") << QPoint(130, 20) << QPoint(-25, 15) << true << false;
    QTest::newRow("row 21") << QPoint(130, 21) << QPoint(40, 30) << false << false;
    QTest::newRow("button's left column") << QPoint(261, 10) << QPoint(-40, 30) << true << false;
    QTest::newRow("button's top row") << QPoint(266, 5) << QPoint(-40, 30) << true << false;
    // Its left column counts as band, so a click there neither closes the window nor, with no
    // travel, moves it.
    QTest::newRow("click on the button's left column") << QPoint(261, 10) << QPoint() << false << false;
    QTest::newRow("click on the button") << QPoint(262, 6) << QPoint() << false << true;
    QTest::newRow("click on the button's far corner") << QPoint(272, 15) << QPoint() << false << true;
}

// Offscreen there is no window manager: the window follows the pointer itself.
void TestWindowHandling::pressInTheBand()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, travel);
    QFETCH(bool, moves);
    QFETCH(bool, closes);

    Fixture f;
    QVERIFY(f.ready());
    const QPoint start = f.w.pos();
    f.drag(press, travel);
    // A drag from the band moves the window by exactly the travel, e.g. (40, 30) from the start;
    // anywhere else the position stays.
    QCOMPARE(f.w.pos(), moves ? start + travel : start);
    QCOMPARE(f.w.isVisible(), !closes);
}

// The control that has the focus; none for the open list, a window of its own.
const char *TestWindowHandling::focusedControl(Focus focus)
{
    // The names are object names looked up with control(); OpenList and Nowhere give null and
    // callers then skip the focus check.
    switch (focus) {
    case Focus::Number:
        return "telefone";
    case Focus::Port:
        return "porta";
    case Focus::Tone:
        return "Tom";
    case Focus::Pulse:
        return "Pulso";
    case Focus::StatusList:
        return "Status";
    case Focus::OpenList:
    case Focus::Nowhere:
        break;
    }
    return nullptr;
}

// Pulso and the status list take the focus from a click, as the user gives
// it (the click checks Pulso); the open list is opened from the port box.
void TestWindowHandling::giveFocus(Fixture &f, Focus focus)
{
    auto *porta = control<FlatComboBox>(f.w, "porta");
    switch (focus) {
    case Focus::Pulse:
    case Focus::StatusList:
        // The click at (8, 8) lands inside the control; for Pulso this also checks it, which the
        // Pulso row's ATDP command relies on.
        QTest::mouseClick(control(f.w, focusedControl(focus)), Qt::LeftButton, {}, QPoint(8, 8));
        break;
    case Focus::OpenList:
        porta->setFocus();
        porta->showPopup();
        // The popup list shows asynchronously; a timeout fails the test but only returns from this
        // helper, which is why callers check currentTestFailed.
        QTRY_VERIFY(porta->view()->isVisible());
        break;
    case Focus::Nowhere:
        // With no focused widget, keys sent to the window reach only the window itself.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        break;
    case Focus::Number:
    case Focus::Port:
    case Focus::Tone:
        control(f.w, focusedControl(focus))->setFocus();
        break;
    }
}

void TestWindowHandling::enterDialsOnce_data()
{
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("command");

    // Every row carries the text a key press brings; Ctrl+M is included because it yields the same
    // carriage return as Enter.
    const QString cr = QStringLiteral("\r");
    const int enter = Qt::Key_Enter;
    const int ret = Qt::Key_Return;
    const QByteArray tone = "ATDT5551234";
    QTest::newRow("number field") << Focus::Number << ret << int(Qt::NoModifier) << cr << tone;
    QTest::newRow("number field, keypad") << Focus::Number << enter << int(Qt::KeypadModifier) << cr << tone;
    QTest::newRow("number field, Ctrl") << Focus::Number << ret << int(Qt::ControlModifier) << cr << tone;
    QTest::newRow("number field, Shift") << Focus::Number << ret << int(Qt::ShiftModifier) << cr << tone;
    QTest::newRow("number field, Alt") << Focus::Number << ret << int(Qt::AltModifier) << cr << tone;
    // A carriage return typed without the Enter key.
    QTest::newRow("number field, Ctrl+M") << Focus::Number << int(Qt::Key_M) << int(Qt::ControlModifier) << cr << tone;
    QTest::newRow("port box") << Focus::Port << ret << int(Qt::NoModifier) << cr << tone;
    QTest::newRow("port box, keypad") << Focus::Port << enter << int(Qt::KeypadModifier) << cr << tone;
    QTest::newRow("port list open") << Focus::OpenList << ret << int(Qt::NoModifier) << cr << tone;
    QTest::newRow("port list open, Ctrl+keypad")
        << Focus::OpenList << enter << int(Qt::ControlModifier | Qt::KeypadModifier) << cr << tone;
    QTest::newRow("Tom") << Focus::Tone << ret << int(Qt::NoModifier) << cr << tone;
    // Pulso expects ATDP because the click that gave it the focus also checked it.
    QTest::newRow("Pulso") << Focus::Pulse << ret << int(Qt::ShiftModifier) << cr << QByteArray("ATDP5551234");
    QTest::newRow("status list") << Focus::StatusList << ret << int(Qt::AltModifier) << cr << tone;
    QTest::newRow("no focus") << Focus::Nowhere << ret << int(Qt::NoModifier) << cr << tone;
    // The dial button's access key, which the open list would otherwise keep.
    const QString d = QStringLiteral("d");
    QTest::newRow("Alt+D, port list open") << Focus::OpenList << int(Qt::Key_D) << int(Qt::AltModifier) << d << tone;
}

void TestWindowHandling::enterDialsOnce()
{
    QFETCH(Focus, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QByteArray, command);

    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    Fixture f;
    QVERIFY(f.ready());
    auto *porta = control<FlatComboBox>(f.w, "porta");
    auto *telefone = control<FlatEdit>(f.w, "telefone");
    // Kept to show afterwards that Enter neither changed nor took a port entry.
    const QString port = porta->currentText();

    giveFocus(f, focus);
    // A failure inside giveFocus returns only from it, so the test ends here rather than sending
    // keys to the wrong place.
    if (QTest::currentTestFailed())
        return;
    // Row 3 is only highlighted in the open list; the later check on currentText shows Enter
    // dialled instead of accepting it.
    if (focus == Focus::OpenList) // highlighted, not taken
        porta->view()->setCurrentIndex(porta->model()->index(3, 0));
    if (const char *name = focusedControl(focus))
        QCOMPARE(QApplication::focusWidget(), control(f.w, name));

    PromptCloser closer;
    // Sent to the window with explicit text and modifiers, so the key reaches whatever holds the
    // focus with the carriage return attached.
    QTest::sendKeyEvent(QTest::Click, f.window(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    // One prompt and exactly one dial's bytes on the port: the key dialled once, not once per
    // widget that saw it.
    QCOMPARE(closer.count(), 1);
    const QByteArray expected = oneDial(command);
    QCOMPARE(f.pty.receive(expected.size()), expected);
    QVERIFY(!porta->view()->isVisible());
    QCOMPARE(porta->currentText(), port);
    // Still four entries: Enter in the editable box added no new one.
    QCOMPARE(porta->count(), 4);
    QCOMPARE(telefone->text(), QStringLiteral("5551234"));
    QVERIFY(f.w.isVisible());
}

// Enter held down repeats its key press; it is still one press: the repeats
// neither dial again nor confirm the prompt the first one put up.
void TestWindowHandling::heldEnterIsOnePress()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    Fixture f;
    QVERIFY(f.ready());
    auto *telefone = control<FlatEdit>(f.w, "telefone");
    telefone->setFocus();
    auto repeat = [](QWidget *to) {
        // The fifth argument marks the press as auto-repeated, as a held key delivers it.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(to, &held);
    };

    PromptCloser closer;
    bool promptStayed = false;
    // Runs while the prompt is up; repeats sent to the box itself must leave it open, and
    // promptStayed records that before the closer closes it.
    closer.onPrompt([&] {
        QWidget *box = QApplication::activeModalWidget();
        repeat(box);
        repeat(box);
        promptStayed = box->isVisible();
    });
    // The first press dials; the two repeats and the release that follow must not dial again.
    QTest::keyPress(telefone, Qt::Key_Return);
    repeat(telefone);
    repeat(telefone);
    QTest::keyRelease(telefone, Qt::Key_Return);

    QCOMPARE(closer.count(), 1);
    QVERIFY(promptStayed);
    const QByteArray expected = oneDial("ATDT5551234");
    QCOMPARE(f.pty.receive(expected.size()), expected);
}

// Returns the bytes the port should receive: one tone dial for the prompt, nothing for the About
// box.
QByteArray TestWindowHandling::openBox(Fixture &f, Box box)
{
    switch (box) {
    case Box::Prompt:
        f.w.DiscarClick();
        return oneDial("ATDT5551234");
    case Box::About:
        control<QAction>(f.w, "Sobre1")->trigger();
        break;
    }
    return {};
}

void TestWindowHandling::keyThatClosedABoxIsOnePress_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("key");
    const struct {
        Box box;
        const char *name;
    } boxes[] = {{Box::Prompt, "prompt"}, {Box::About, "about"}};
    const struct {
        Qt::Key key;
        const char *name;
    } keys[] = {{Qt::Key_Return, "Return"}, {Qt::Key_Enter, "keypad Enter"}, {Qt::Key_Escape, "Esc"}};
    for (const auto &b : boxes) {
        for (const auto &k : keys)
            QTest::addRow("%s, %s", b.name, k.name) << b.box << int(k.key);
    }
}

// A key whose press closed a box, held down: its repeats (as Qt flags them
// on Wayland) land on the window once the box is gone, and are still that
// one press: no dial, no close, nothing typed. Its release ends nothing new.
void TestWindowHandling::keyThatClosedABoxIsOnePress()
{
    QFETCH(Box, box);
    QFETCH(int, key);

    // Only the prompt needs a dial on the pseudo-terminal; the About box row runs even where
    // pseudo-terminals are refused.
    if (box == Box::Prompt)
        SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();

    Fixture f;
    QVERIFY(f.ready());
    auto *telefone = control<FlatEdit>(f.w, "telefone");
    telefone->setFocus();
    // The text matches the key: an escape character for Esc and a carriage return otherwise, as a
    // real key event would carry.
    const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
    auto send = [&](QWidget *to, QEvent::Type type, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        QApplication::sendEvent(to, &event);
    };

    // How::Nothing leaves the box open for the callback, whose plain key press to the box is what
    // closes it.
    PromptCloser closer(PromptCloser::How::Nothing);
    closer.onPrompt([&] { send(QApplication::activeModalWidget(), QEvent::KeyPress, false); });
    const QByteArray expected = openBox(f, box);
    QCOMPARE(closer.count(), 1);
    // The box closes asynchronously; the repeats are sent only once it is gone, as they would
    // reach the window.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // Two repeats and the release of the same key, now landing on the number field.
    send(telefone, QEvent::KeyPress, true);
    send(telefone, QEvent::KeyPress, true);
    send(telefone, QEvent::KeyRelease, false);

    // Still one prompt, window open, no character typed, and the port holds the one expected dial
    // and nothing after it.
    QCOMPARE(closer.count(), 1);
    QVERIFY(f.w.isVisible());
    QCOMPARE(telefone->text(), QStringLiteral("5551234"));
    QCOMPARE(f.pty.receive(expected.size()), expected);
    QVERIFY(f.pty.readAvailable().isEmpty());
}

// The window has Enter before the port box: the box does not first end an
// edit and pick the entry that its text names, which the user would see as
// the picture's menu gone.
void TestWindowHandling::enterIsTheWindowsInThePortBox()
{
    Fixture f;
    QVERIFY(f.ready());
    auto *porta = control<FlatComboBox>(f.w, "porta");
    // A blank number: Enter starts no dial that would open COM3.
    control<FlatEdit>(f.w, "telefone")->setText(QStringLiteral(" "));
    porta->setEditText(QStringLiteral("COM3"));
    porta->setFocus();
    // With the pointer over the picture the final right-click must open the window's menu, which
    // it would not if Enter had disturbed the port box.
    f.moveOver(OverPicture);

    PromptCloser closer;
    QTest::keyClick(f.window(), Qt::Key_Return);

    QCOMPARE(closer.count(), 0);
    // COM3 is entry 2 in the list (menuAttachment picks it there), so index 1 with text COM3 shows
    // Enter picked no entry from the edit text.
    QCOMPARE(porta->currentIndex(), 1);
    QCOMPARE(porta->currentText(), QStringLiteral("COM3"));
    // Not over the status list: a click there takes the focus, and the box
    // ends its edit on losing it.
    QCOMPARE(f.rightClick(OverPicture), f.menu());
}

void TestWindowHandling::escapeCloses_data()
{
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("number field") << Focus::Number << int(Qt::NoModifier);
    QTest::newRow("number field, Shift") << Focus::Number << int(Qt::ShiftModifier);
    QTest::newRow("port box") << Focus::Port << int(Qt::NoModifier);
    QTest::newRow("port list open") << Focus::OpenList << int(Qt::NoModifier);
    QTest::newRow("port list open, Shift") << Focus::OpenList << int(Qt::ShiftModifier);
    QTest::newRow("Tom") << Focus::Tone << int(Qt::ShiftModifier);
    QTest::newRow("status list") << Focus::StatusList << int(Qt::NoModifier);
}

void TestWindowHandling::escapeCloses()
{
    QFETCH(Focus, focus);
    QFETCH(int, modifiers);

    Fixture f;
    QVERIFY(f.ready());
    auto *porta = control<FlatComboBox>(f.w, "porta");
    giveFocus(f, focus);
    if (QTest::currentTestFailed())
        return;

    PromptCloser closer;
    QTest::keyClick(f.window(), Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
    // Esc closes the window from any focus, the open list goes with it, no prompt appears and
    // nothing is sent.
    QVERIFY(!f.w.isVisible());
    QVERIFY(!porta->view()->isVisible());
    QCOMPARE(closer.count(), 0);
    QVERIFY(f.pty.readAvailable().isEmpty());
}

void TestWindowHandling::onlyLeftClickFocuses_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("focuses");

    const QPoint tom(210, 80), pulso(210, 98);
    // Three controls times three buttons give nine rows; the points match the ones menuTargets
    // uses for Tom and Pulso.
    for (const auto &[name, at] : {std::pair{"Tom", tom}, std::pair{"Pulso", pulso}, std::pair{"Status", OverStatus}}) {
        QTest::addRow("%s, left", name) << name << at << int(Qt::LeftButton) << true;
        QTest::addRow("%s, right", name) << name << at << int(Qt::RightButton) << false;
        QTest::addRow("%s, middle", name) << name << at << int(Qt::MiddleButton) << false;
    }
}

// The number field has the focus; a click of some button on a control.
void TestWindowHandling::onlyLeftClickFocuses()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(int, button);
    QFETCH(bool, focuses);

    Fixture f;
    QVERIFY(f.ready());
    auto *telefone = control<FlatEdit>(f.w, "telefone");
    QWidget *clicked = control(f.w, qPrintable(target));
    // Read before any click, so a focus policy changed by a non-left click can be compared once
    // the click is over.
    const Qt::FocusPolicy policy = clicked->focusPolicy();
    telefone->setFocus();
    // QTRY because the focus change is checked only after the event loop has run.
    QTRY_COMPARE(QApplication::focusWidget(), telefone);

    QTest::mouseClick(f.window(), Qt::MouseButton(button), {}, at);
    // A right-click may open the window's menu; closing it makes the focus check see the window,
    // not the popup.
    closePopups();
    QCOMPARE(QApplication::focusWidget(), focuses ? clicked : telefone);
    // Nothing stays changed: a left click afterwards focuses it as ever.
    if (!focuses)
        QTRY_COMPARE(clicked->focusPolicy(), policy);
    // A left click at the same point must then focus the control.
    QTest::mouseClick(f.window(), Qt::LeftButton, {}, at);
    QCOMPARE(QApplication::focusWidget(), clicked);
}

void TestWindowHandling::menuKeys_data()
{
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    const int menu = Qt::Key_Menu, f10 = Qt::Key_F10;
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Menu, number field") << Focus::Number << menu << none << true;
    QTest::newRow("Menu, port box") << Focus::Port << menu << none << true;
    QTest::newRow("Menu, Tom") << Focus::Tone << menu << none << true;
    QTest::newRow("Menu, Pulso") << Focus::Pulse << menu << none << true;
    QTest::newRow("Menu, status list") << Focus::StatusList << menu << none << true;
    QTest::newRow("Menu, no focus") << Focus::Nowhere << menu << none << true;
    QTest::newRow("Shift+F10, number field") << Focus::Number << f10 << shift << true;
    QTest::newRow("Shift+F10, port box") << Focus::Port << f10 << shift << true;
    QTest::newRow("Shift+F10, status list") << Focus::StatusList << f10 << shift << true;
    // F10 needs Shift, Menu must be alone, and while the port list is open the list keeps the key.
    QTest::newRow("F10 alone") << Focus::Number << f10 << none << false;
    QTest::newRow("Ctrl+Menu") << Focus::Number << menu << int(Qt::ControlModifier) << false;
    QTest::newRow("Menu, port list open") << Focus::OpenList << menu << none << false;
}

// Whatever the pointer did before: the menu is detached for the mouse here.
void TestWindowHandling::menuKeys()
{
    QFETCH(Focus, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    Fixture f;
    QVERIFY(f.ready());
    f.moveOver(OverNumber);
    giveFocus(f, focus);
    if (QTest::currentTestFailed())
        return;
    const QString number = control<FlatEdit>(f.w, "telefone")->text();

    // The pointer was last over the number field, yet the key rows still expect the window's menu.
    QTest::keyClick(f.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto *opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!opens) {
        // Whatever opened, if anything, must not be the window's menu; it may be null or another
        // popup.
        QVERIFY(opened != f.menu());
        return;
    }
    QCOMPARE(opened, f.menu());
    // Opened from the keyboard, the menu stands at window point (139, 76) rather than at the
    // pointer, with its first entry already active.
    QCOMPARE(opened->pos(), f.window()->mapToGlobal(QPoint(139, 76)));
    QCOMPARE(opened->activeAction(), opened->actions().constFirst());
    // The key opened the menu without typing into the number field.
    QCOMPARE(control<FlatEdit>(f.w, "telefone")->text(), number);
}

void TestWindowHandling::menuAttachment_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("detaches");
    QTest::newRow("pointer over the number field") << QStringList() << Action::HoverNumber << true;
    QTest::newRow("entry picked in the open list") << QStringList() << Action::PickEntry << true;
    QTest::newRow("entry chosen with an arrow key") << QStringList() << Action::ArrowKey << true;
    QTest::newRow("port text edited") << QStringList() << Action::EditPort << true;
    QTest::newRow("pointer over the drag band") << QStringList() << Action::HoverBand << false;
    // With /p3 the fixture keeps the argument's port, and no action follows the first
    // right-clicks.
    QTest::newRow("port preset by /p3") << QStringList{QStringLiteral("/p3")} << Action::None << false;
}

void TestWindowHandling::menuAttachment()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(bool, detaches);

    Fixture f(arguments);
    QVERIFY(f.ready());
    auto *porta = control<FlatComboBox>(f.w, "porta");

    // A right-click on the status list opens the window's menu only once the pointer has been over
    // the picture; the band does not count.
    QVERIFY(!f.rightClick(OverStatus));
    f.moveOver(OverBand);
    QVERIFY(!f.rightClick(OverStatus));
    f.moveOver(OverPicture);
    QCOMPARE(f.rightClick(OverStatus), f.menu());
    f.menu()->close();

    switch (action) {
    case Action::None:
        break;
    case Action::HoverNumber:
        f.moveOver(OverNumber);
        break;
    case Action::HoverBand:
        f.moveOver(OverBand);
        break;
    case Action::PickEntry: {
        porta->showPopup();
        QAbstractItemView *view = porta->view();
        QTRY_VERIFY(view->isVisible());
        // Entry 2 is COM3; its centre is taken in the view's own coordinates, which the viewport
        // events use.
        const QPoint entry = view->visualRect(porta->model()->index(2, 0)).center();
        QTest::mouseMove(view->viewport(), entry);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry);
        QCOMPARE(porta->currentText(), QStringLiteral("COM3"));
        break;
    }
    case Action::ArrowKey:
        porta->setFocus();
        // Down from the port's current entry moves to COM3 in one step.
        QTest::keyClick(f.window(), Qt::Key_Down);
        QCOMPARE(porta->currentText(), QStringLiteral("COM3"));
        break;
    case Action::EditPort:
        porta->setFocus();
        // The typed x is appended to the edit text.
        QTest::keyClick(f.window(), Qt::Key_X);
        QVERIFY(porta->currentText().endsWith(QLatin1Char('x')));
        break;
    }

    // Each action before it except hovering the band (and doing nothing) detaches the menu for
    // this right-click.
    QMenu *opened = f.rightClick(OverStatus);
    QCOMPARE(opened, detaches ? nullptr : f.menu());
    closePopups();
    // Moving over the picture again always attaches the menu anew.
    f.moveOver(OverPicture);
    QCOMPARE(f.rightClick(OverStatus), f.menu());
}

void TestWindowHandling::menuTargets_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Menu>("opens");
    QTest::newRow("picture") << OverPicture << Menu::About;
    QTest::newRow("drag band") << OverBand << Menu::About;
    QTest::newRow("Tom") << QPoint(210, 80) << Menu::About;
    QTest::newRow("Pulso") << QPoint(210, 98) << Menu::About;
    QTest::newRow("status list") << OverStatus << Menu::About;
    // Discar, Label3 and the close button, including its band column, open no menu at all.
    QTest::newRow("Discar") << QPoint(230, 118) << Menu::Nothing;
    QTest::newRow("Label3") << QPoint(30, 37) << Menu::Nothing;
    QTest::newRow("close button") << QPoint(266, 10) << Menu::Nothing;
    QTest::newRow("close button's left column") << QPoint(261, 10) << Menu::Nothing;
    QTest::newRow("number field") << OverNumber << Menu::OwnMenu;
    QTest::newRow("port box") << QPoint(220, 60) << Menu::OwnMenu;
}

void TestWindowHandling::menuTargets()
{
    QFETCH(QPoint, at);
    QFETCH(Menu, opens);

    Fixture f;
    QVERIFY(f.ready());
    f.moveOver(OverPicture);
    QMenu *menu = f.rightClick(at);
    switch (opens) {
    case Menu::About:
        QCOMPARE(menu, f.menu());
        // A menu opened by the mouse stands at the clicked point, with a single entry whose access
        // key is B.
        QCOMPARE(menu->pos(), f.window()->mapToGlobal(at));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("So&bre..."));
        break;
    case Menu::Nothing:
        QCOMPARE(menu, nullptr);
        break;
    case Menu::OwnMenu:
        QVERIFY(menu);
        QVERIFY(menu != f.menu());
        break;
    }
}

void TestWindowHandling::aboutBox_data()
{
    QTest::addColumn<PromptCloser::How>("how");
    QTest::newRow("OK") << PromptCloser::How::OkButton;
    QTest::newRow("Enter") << PromptCloser::How::ReturnKey;
    QTest::newRow("Esc") << PromptCloser::How::EscapeKey;
    QTest::newRow("close box") << PromptCloser::How::CloseBox;
}

void TestWindowHandling::aboutBox()
{
    QFETCH(PromptCloser::How, how);

    Fixture f;
    // Away from the screen's centre, so that a box centred over the window shows.
    f.w.move(0, 0);
    QVERIFY(f.ready());
    const QPoint where = f.w.pos();

    f.moveOver(OverPicture);
    QMenu *menu = f.rightClick(OverPicture);
    QCOMPARE(menu, f.menu());

    PromptCloser closer(how);
    QRect boxGeometry;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    const QWidget *owner = nullptr;
    // Runs while the box is up, capturing its owner, place, icon and buttons before the closer
    // closes it the row's way.
    closer.onPrompt([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        owner = box->parentWidget();
        // The window system places it a moment after it is shown: wait for a
        // place that stands centred, or the last one after a while.
        const QRect screen = box->screen()->geometry();
        (void)QTest::qWaitFor([&] {
            const QRect frame = box->frameGeometry();
            // Centred means, for a 1920-pixel-wide screen at x 0 and a 300-pixel frame, left edge
            // (1920 - 300) / 2 = 810, and likewise vertically.
            return frame.topLeft() == QPoint(screen.x() + (screen.width() - frame.width()) / 2,
                                             screen.y() + (screen.height() - frame.height()) / 2);
        }, 5000);
        boxGeometry = box->frameGeometry();
        icon = box->icon();
        for (const QAbstractButton *b : box->buttons())
            buttons.append(b->text());
    });
    // B is the access key of the single entry So&bre..., so this key opens the About box from the
    // menu.
    QTest::keyClick(menu, Qt::Key_B);

    QCOMPARE(closer.count(), 1);
    QCOMPARE(closer.promptCaptions(), QStringList{QStringLiteral("Informação")});
    QCOMPARE(closer.promptTexts().constFirst().split(QLatin1Char('\n')),
             (QStringList{QStringLiteral("Kuvora - Componente para discagem de telefones"),
                          QStringLiteral("Versão 1.0.0.2"), QString(),
                          QStringLiteral("Componente do Orvandel")}));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    // It belongs to the window, yet stands centred on the screen.
    QCOMPARE(owner, &f.w);
    const QRect screen = f.w.screen()->geometry();
    QCOMPARE(boxGeometry.topLeft(), QPoint(screen.x() + (screen.width() - boxGeometry.width()) / 2,
                                           screen.y() + (screen.height() - boxGeometry.height()) / 2));

    // After the box closes the window stays open and in place, the status list keeps its single
    // entry, and the port received nothing.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.w.isVisible());
    QCOMPARE(f.w.pos(), where);
    QCOMPARE(control<FlatListBox>(f.w, "Status")->items(), QStringList{QStringLiteral("Status")});
    QVERIFY(f.pty.readAvailable().isEmpty());
}

void TestWindowHandling::modalBoxBlocksWindow_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<Input>("input");
    const struct {
        Box box;
        const char *name;
    } boxes[] = {{Box::Prompt, "prompt"}, {Box::About, "about"}};
    const struct {
        Input input;
        const char *name;
    } inputs[] = {
        {Input::Esc, "Esc"},
        {Input::EscToNumberField, "Esc straight to the number field"},
        {Input::Enter, "Enter"},
        {Input::EnterToNumberField, "Enter straight to the number field"},
        {Input::CloseButton, "close button"},
        {Input::DragInBand, "drag in the band"},
        {Input::RightClickOnPicture, "right-click on the picture"},
    };
    // Two boxes times seven inputs give fourteen rows.
    for (const auto &b : boxes) {
        for (const auto &i : inputs)
            QTest::addRow("%s, %s", b.name, i.name) << b.box << i.input;
    }
}

void TestWindowHandling::modalBoxBlocksWindow()
{
    QFETCH(Box, box);
    QFETCH(Input, input);

    if (box == Box::Prompt)
        SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    Fixture f;
    QVERIFY(f.ready());
    // With the pointer over the picture, a right-click there would open the menu if the window
    // were not blocked.
    f.moveOver(OverPicture);
    const QPoint where = f.w.pos();
    auto *telefone = control(f.w, "telefone");

    PromptCloser closer;
    bool visible = false;
    QWidget *popup = nullptr;
    QPoint position;
    // The input is sent while the box is up, and the window's state is read at once, before the
    // closer shuts the box.
    closer.onPrompt([&] {
        switch (input) {
        case Input::Esc:
            QTest::keyClick(f.window(), Qt::Key_Escape);
            break;
        case Input::EscToNumberField:
            QTest::keyClick(telefone, Qt::Key_Escape);
            break;
        case Input::Enter:
            QTest::keyClick(f.window(), Qt::Key_Return);
            break;
        case Input::EnterToNumberField:
            QTest::keyClick(telefone, Qt::Key_Return);
            break;
        case Input::CloseButton:
            // (266, 10) lies inside the close button's reachable area, so this click would close
            // an unblocked window.
            QTest::mouseClick(f.window(), Qt::LeftButton, {}, QPoint(266, 10));
            break;
        case Input::DragInBand:
            f.drag(OverBand, QPoint(40, 30));
            break;
        case Input::RightClickOnPicture:
            QTest::mouseClick(f.window(), Qt::RightButton, {}, OverPicture);
            break;
        }
        visible = f.w.isVisible();
        popup = QApplication::activePopupWidget();
        position = f.w.pos();
    });

    // Opening the box runs the callback; for the prompt, the port must then hold exactly one dial
    // and nothing the input might have added.
    const QByteArray expected = openBox(f, box);

    QCOMPARE(closer.count(), 1);
    QVERIFY(visible);
    // No popup means the right-click on the picture opened no menu while the box was up.
    QCOMPARE(popup, nullptr);
    QCOMPARE(position, where);
    QCOMPARE(f.pty.receive(expected.size()), expected);
    QVERIFY(f.w.isVisible());
}

// QTEST_MAIN builds a full application object, as these tests show widgets, menus and boxes.
QTEST_MAIN(TestWindowHandling)
#include "tst_windowhandling.moc"
