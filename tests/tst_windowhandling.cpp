// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The frameless window's handling: the drag band and the close button, Esc
// and Enter wherever the focus is, the picture's menu with the About box, and
// a window that takes nothing while a modal box is up.
#include "principal/tkuvora1.h"
#include "support/control.h"
#include "support/promptcloser.h"
#include "support/pseudoterminal.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The bytes of one whole dial with this dial command, as the modem receives them.
QByteArray oneDial(const QByteArray &command)
{
    return command + QByteArray("\r\n<cr>\0ATH\0", 11);
}

// The window as the user sees it: shown, active, its port a pseudo-terminal.
struct Fixture
{
    explicit Fixture(const QStringList &arguments = {})
        : w(arguments)
    {
        if (!pty.isValid())
            qFatal("no pseudo-terminal: %s", qPrintable(pty.errorString()));
        if (arguments.isEmpty())
            control<FlatComboBox>(w, "porta")->setEditText(pty.slavePath());
        control<FlatEdit>(w, "telefone")->setText(QStringLiteral("5551234"));
        w.show();
        QApplication::setActiveWindow(&w);
    }

    bool ready() { return QTest::qWaitForWindowActive(&w); }
    QWindow *window() { return w.windowHandle(); }

    // A press in the window, the pointer carried over the screen by `travel`
    // in two steps, and a release where it ends.
    void drag(QPoint from, QPoint travel)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        const QPoint start = window()->mapToGlobal(from);
        QTest::mouseMove(window(), window()->mapFromGlobal(start + travel / 2));
        QTest::mouseMove(window(), window()->mapFromGlobal(start + travel));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, window()->mapFromGlobal(start + travel));
    }

    // Qt drops a move to where the pointer already is, and the windows of
    // successive tests share their place: come from a neighbouring point.
    void moveOver(QPoint at)
    {
        QTest::mouseMove(window(), at + QPoint(1, 0));
        QTest::mouseMove(window(), at);
    }

    // Right-click at a window point; returns whatever popup opened.
    QMenu *rightClick(QPoint at)
    {
        QTest::mouseClick(window(), Qt::RightButton, {}, at);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    QMenu *menu() { return control<QMenu>(w, "PopupMenu1"); }

    PseudoTerminal pty;
    Tkuvora1 w;
};

void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

const QPoint OverPicture(100, 140);
// A right-click here is no movement over the picture, yet the request lands on it.
const QPoint OverStatus(60, 70);
const QPoint OverBand(130, 10);
const QPoint OverNumber(150, 37);

} // namespace

class TestWindowHandling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closePopups(); }

    void hitTest_data();
    void hitTest();
    void pressInTheBand_data();
    void pressInTheBand();
    void enterDialsOnce_data();
    void enterDialsOnce();
    void heldEnterIsOnePress();
    void escapeCloses_data();
    void escapeCloses();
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
    QTest::newRow("button elsewhere, over it") << QPoint(5, 5) << QRect(0, 0, 12, 11) << false;
    QTest::newRow("button elsewhere, old place") << QPoint(266, 10) << QRect(0, 0, 12, 11) << true;
}

void TestWindowHandling::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(QRect, button);
    QFETCH(bool, band);
    QCOMPARE(Tkuvora1::FormHitTest(point, button), band);
}

void TestWindowHandling::pressInTheBand_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("closes");

    QTest::newRow("band, left end") << QPoint(0, 10) << QPoint(40, 30) << true << false;
    QTest::newRow("band, last row") << QPoint(130, 20) << QPoint(-25, 15) << true << false;
    QTest::newRow("row 21") << QPoint(130, 21) << QPoint(40, 30) << false << false;
    QTest::newRow("button's left column") << QPoint(261, 10) << QPoint(-40, 30) << true << false;
    QTest::newRow("button's top row") << QPoint(266, 5) << QPoint(-40, 30) << true << false;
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
    QCOMPARE(f.w.pos(), moves ? start + travel : start);
    QCOMPARE(f.w.isVisible(), !closes);
}

void TestWindowHandling::enterDialsOnce_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("command");

    const QString cr = QStringLiteral("\r");
    const int enter = Qt::Key_Enter;
    const int ret = Qt::Key_Return;
    const QByteArray tone = "ATDT5551234";
    QTest::newRow("number field") << "telefone" << ret << int(Qt::NoModifier) << cr << tone;
    QTest::newRow("number field, keypad") << "telefone" << enter << int(Qt::KeypadModifier) << cr << tone;
    QTest::newRow("number field, Ctrl") << "telefone" << ret << int(Qt::ControlModifier) << cr << tone;
    QTest::newRow("number field, Shift") << "telefone" << ret << int(Qt::ShiftModifier) << cr << tone;
    QTest::newRow("number field, Alt") << "telefone" << ret << int(Qt::AltModifier) << cr << tone;
    // A carriage return typed without the Enter key.
    QTest::newRow("number field, Ctrl+M") << "telefone" << int(Qt::Key_M) << int(Qt::ControlModifier) << cr << tone;
    QTest::newRow("port box") << "porta" << ret << int(Qt::NoModifier) << cr << tone;
    QTest::newRow("port box, keypad") << "porta" << enter << int(Qt::KeypadModifier) << cr << tone;
    QTest::newRow("port list open") << "list" << ret << int(Qt::NoModifier) << cr << tone;
    QTest::newRow("port list open, Ctrl+keypad")
        << "list" << enter << int(Qt::ControlModifier | Qt::KeypadModifier) << cr << tone;
    QTest::newRow("Tom") << "Tom" << ret << int(Qt::NoModifier) << cr << tone;
    QTest::newRow("Pulso") << "Pulso" << ret << int(Qt::ShiftModifier) << cr << QByteArray("ATDP5551234");
    QTest::newRow("status list") << "Status" << ret << int(Qt::AltModifier) << cr << tone;
    QTest::newRow("no focus") << "" << ret << int(Qt::NoModifier) << cr << tone;
}

void TestWindowHandling::enterDialsOnce()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QByteArray, command);

    Fixture f;
    QVERIFY(f.ready());
    auto *porta = control<FlatComboBox>(f.w, "porta");
    auto *telefone = control<FlatEdit>(f.w, "telefone");
    const QString port = porta->currentText();

    if (focus == QLatin1String("Pulso") || focus == QLatin1String("Status")) {
        QTest::mouseClick(control(f.w, qPrintable(focus)), Qt::LeftButton, {}, QPoint(8, 8));
    } else if (focus == QLatin1String("list")) {
        porta->setFocus();
        porta->showPopup();
        QTRY_VERIFY(porta->view()->isVisible());
        // Highlighted, not taken.
        porta->view()->setCurrentIndex(porta->model()->index(3, 0));
    } else if (!focus.isEmpty()) {
        control(f.w, qPrintable(focus))->setFocus();
    } else if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    QVERIFY(focus.isEmpty() || focus == QLatin1String("list")
            || QApplication::focusWidget() == control(f.w, qPrintable(focus)));

    PromptCloser closer;
    QTest::sendKeyEvent(QTest::Click, f.window(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(closer.count(), 1);
    QCOMPARE(f.pty.readFor(300ms), oneDial(command));
    QVERIFY(!porta->view()->isVisible());
    QCOMPARE(porta->currentText(), port);
    QCOMPARE(porta->count(), 4);
    QCOMPARE(telefone->text(), QStringLiteral("5551234"));
    QVERIFY(f.w.isVisible());
}

// Enter held down repeats its key press; it is still one press: the repeats
// neither dial again nor confirm the prompt the first one put up.
void TestWindowHandling::heldEnterIsOnePress()
{
    Fixture f;
    QVERIFY(f.ready());
    auto *telefone = control<FlatEdit>(f.w, "telefone");
    telefone->setFocus();
    auto repeat = [](QWidget *to) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(to, &held);
    };

    PromptCloser closer;
    bool promptStayed = false;
    closer.onPrompt([&] {
        QWidget *box = QApplication::activeModalWidget();
        repeat(box);
        repeat(box);
        promptStayed = box->isVisible();
    });
    QTest::keyPress(telefone, Qt::Key_Return);
    repeat(telefone);
    repeat(telefone);
    QTest::keyRelease(telefone, Qt::Key_Return);

    QCOMPARE(closer.count(), 1);
    QVERIFY(promptStayed);
    QCOMPARE(f.pty.readFor(300ms), oneDial("ATDT5551234"));
}

void TestWindowHandling::escapeCloses_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("number field") << "telefone" << int(Qt::NoModifier);
    QTest::newRow("number field, Shift") << "telefone" << int(Qt::ShiftModifier);
    QTest::newRow("port box") << "porta" << int(Qt::NoModifier);
    QTest::newRow("port list open") << "list" << int(Qt::NoModifier);
    QTest::newRow("port list open, Shift") << "list" << int(Qt::ShiftModifier);
    QTest::newRow("Tom") << "Tom" << int(Qt::ShiftModifier);
    QTest::newRow("status list") << "Status" << int(Qt::NoModifier);
}

void TestWindowHandling::escapeCloses()
{
    QFETCH(QString, focus);
    QFETCH(int, modifiers);

    Fixture f;
    QVERIFY(f.ready());
    auto *porta = control<FlatComboBox>(f.w, "porta");
    if (focus == QLatin1String("Status")) {
        QTest::mouseClick(control(f.w, "Status"), Qt::LeftButton, {}, QPoint(8, 8));
    } else if (focus == QLatin1String("list")) {
        porta->setFocus();
        porta->showPopup();
        QTRY_VERIFY(porta->view()->isVisible());
    } else {
        control(f.w, qPrintable(focus))->setFocus();
    }

    PromptCloser closer;
    QTest::keyClick(f.window(), Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
    QVERIFY(!f.w.isVisible());
    QVERIFY(!porta->view()->isVisible());
    QCOMPARE(closer.count(), 0);
    QVERIFY(f.pty.readAvailable().isEmpty());
}

void TestWindowHandling::menuAttachment_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("detaches");
    QTest::newRow("pointer over the number field") << QStringList() << "hover number" << true;
    QTest::newRow("entry picked in the open list") << QStringList() << "pick entry" << true;
    QTest::newRow("entry chosen with an arrow key") << QStringList() << "arrow key" << true;
    QTest::newRow("port text edited") << QStringList() << "edit port" << true;
    QTest::newRow("pointer over the drag band") << QStringList() << "hover band" << false;
    QTest::newRow("port preset by /p3") << QStringList{QStringLiteral("/p3")} << "" << false;
}

void TestWindowHandling::menuAttachment()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, action);
    QFETCH(bool, detaches);

    Fixture f(arguments);
    QVERIFY(f.ready());
    auto *porta = control<FlatComboBox>(f.w, "porta");

    QVERIFY(!f.rightClick(OverStatus));
    f.moveOver(OverBand);
    QVERIFY(!f.rightClick(OverStatus));
    f.moveOver(OverPicture);
    QCOMPARE(f.rightClick(OverStatus), f.menu());
    f.menu()->close();

    if (action == QLatin1String("hover number")) {
        f.moveOver(OverNumber);
    } else if (action == QLatin1String("hover band")) {
        f.moveOver(OverBand);
    } else if (action == QLatin1String("pick entry")) {
        porta->showPopup();
        QAbstractItemView *view = porta->view();
        QTRY_VERIFY(view->isVisible());
        const QPoint entry = view->visualRect(porta->model()->index(2, 0)).center();
        QTest::mouseMove(view->viewport(), entry);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry);
        QCOMPARE(porta->currentText(), QStringLiteral("COM3"));
    } else if (action == QLatin1String("arrow key")) {
        porta->setFocus();
        QTest::keyClick(f.window(), Qt::Key_Down);
        QCOMPARE(porta->currentText(), QStringLiteral("COM3"));
    } else if (action == QLatin1String("edit port")) {
        porta->setFocus();
        QTest::keyClick(f.window(), Qt::Key_X);
        QVERIFY(porta->currentText().endsWith(QLatin1Char('x')));
    }

    QMenu *opened = f.rightClick(OverStatus);
    QCOMPARE(opened, detaches ? nullptr : f.menu());
    closePopups();
    f.moveOver(OverPicture);
    QCOMPARE(f.rightClick(OverStatus), f.menu());
}

void TestWindowHandling::menuTargets_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("opens"); // "about", "none" or "own"
    QTest::newRow("picture") << OverPicture << "about";
    QTest::newRow("drag band") << OverBand << "about";
    QTest::newRow("Tom") << QPoint(210, 80) << "about";
    QTest::newRow("Pulso") << QPoint(210, 98) << "about";
    QTest::newRow("status list") << OverStatus << "about";
    QTest::newRow("Discar") << QPoint(230, 118) << "none";
    QTest::newRow("Label3") << QPoint(30, 37) << "none";
    QTest::newRow("close button") << QPoint(266, 10) << "none";
    QTest::newRow("close button's left column") << QPoint(261, 10) << "none";
    QTest::newRow("number field") << OverNumber << "own";
    QTest::newRow("port box") << QPoint(220, 60) << "own";
}

void TestWindowHandling::menuTargets()
{
    QFETCH(QPoint, at);
    QFETCH(QString, opens);

    Fixture f;
    QVERIFY(f.ready());
    f.moveOver(OverPicture);
    QMenu *menu = f.rightClick(at);
    if (opens == QLatin1String("about")) {
        QCOMPARE(menu, f.menu());
        QCOMPARE(menu->pos(), f.window()->mapToGlobal(at));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("So&bre..."));
    } else if (opens == QLatin1String("none")) {
        QCOMPARE(menu, nullptr);
    } else {
        QVERIFY(menu);
        QVERIFY(menu != f.menu());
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
    closer.onPrompt([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        owner = box->parentWidget();
        boxGeometry = box->frameGeometry();
        icon = box->icon();
        for (const QAbstractButton *b : box->buttons())
            buttons.append(b->text());
    });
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

    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.w.isVisible());
    QCOMPARE(f.w.pos(), where);
    QCOMPARE(control<FlatListBox>(f.w, "Status")->items(), QStringList{QStringLiteral("Status")});
    QVERIFY(f.pty.readAvailable().isEmpty());
}

void TestWindowHandling::modalBoxBlocksWindow_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("input");
    for (const char *box : {"prompt", "about"}) {
        for (const char *input : {"Esc", "Esc straight to the number field", "Enter",
                                  "Enter straight to the number field", "close button",
                                  "drag in the band", "right-click on the picture"})
            QTest::addRow("%s, %s", box, input) << box << input;
    }
}

void TestWindowHandling::modalBoxBlocksWindow()
{
    QFETCH(QString, box);
    QFETCH(QString, input);

    Fixture f;
    QVERIFY(f.ready());
    f.moveOver(OverPicture);
    const QPoint where = f.w.pos();
    auto *telefone = control(f.w, "telefone");

    PromptCloser closer;
    bool visible = false;
    QWidget *popup = nullptr;
    QPoint position;
    closer.onPrompt([&] {
        if (input == QLatin1String("Esc"))
            QTest::keyClick(f.window(), Qt::Key_Escape);
        else if (input == QLatin1String("Esc straight to the number field"))
            QTest::keyClick(telefone, Qt::Key_Escape);
        else if (input == QLatin1String("Enter"))
            QTest::keyClick(f.window(), Qt::Key_Return);
        else if (input == QLatin1String("Enter straight to the number field"))
            QTest::keyClick(telefone, Qt::Key_Return);
        else if (input == QLatin1String("close button"))
            QTest::mouseClick(f.window(), Qt::LeftButton, {}, QPoint(266, 10));
        else if (input == QLatin1String("drag in the band"))
            f.drag(OverBand, QPoint(40, 30));
        else if (input == QLatin1String("right-click on the picture"))
            QTest::mouseClick(f.window(), Qt::RightButton, {}, OverPicture);
        visible = f.w.isVisible();
        popup = QApplication::activePopupWidget();
        position = f.w.pos();
    });

    QByteArray expected;
    if (box == QLatin1String("prompt")) {
        f.w.DiscarClick();
        expected = oneDial("ATDT5551234");
    } else {
        control<QAction>(f.w, "Sobre1")->trigger();
    }

    QCOMPARE(closer.count(), 1);
    QVERIFY(visible);
    QCOMPARE(popup, nullptr);
    QCOMPARE(position, where);
    QCOMPARE(f.pty.readFor(300ms), expected);
    QVERIFY(f.w.isVisible());
}

QTEST_MAIN(TestWindowHandling)
#include "tst_windowhandling.moc"
