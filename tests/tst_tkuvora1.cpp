// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its start state, layout, focus order, access keys and the
// dial as the user starts it.
#include "front/optionscan.h"
#include "principal/tkuvora1.h"
#include "support/control.h"
#include "support/dialbytes.h"
#include "support/promptcloser.h"
#include "support/pseudoterminal.h"

#include <QFontInfo>
#include <QScreen>
#include <QWindow>
#include <QTest>

using namespace principal;

class TestTkuvora1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startState();
    void geometry_data();
    void geometry();
    void overlap();
    void centredOnScreen();
    void tabOrder();
    void radioButtons();
    void accessKeys_data();
    void accessKeys();
    void dialFromButton();
    void twoDialsInARow();
    void autoDialPromptBelongsToNoWindow();
    void failedOpen();
};

void TestTkuvora1::startState()
{
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.size(), QSize(278, 152));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kuvora"));

    auto *telefone = control<FlatEdit>(w, "telefone");
    auto *porta = control<FlatComboBox>(w, "porta");
    QTRY_VERIFY(telefone->hasFocus());
    QVERIFY(telefone->text().isEmpty());
    QCOMPARE(porta->currentIndex(), 1);
    QCOMPARE(porta->currentText(), QStringLiteral("COM2"));
    QCOMPARE(porta->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(porta->itemText(i), QStringLiteral("COM%1").arg(i + 1));
    QVERIFY(control<FlatRadioButton>(w, "Tom")->isChecked());
    QVERIFY(!control<FlatRadioButton>(w, "Pulso")->isChecked());
    QCOMPARE(control<FlatListBox>(w, "Status")->items(), QStringList{QStringLiteral("Status")});
    QCOMPARE(control<FlatSpeedButton>(w, "Discar")->text(), QStringLiteral("&Discar"));
    auto *label3 = control<QLabel>(w, "Label3");
    QCOMPARE(label3->text(), QStringLiteral("Telefone:"));
    // Whatever the face, the whole caption fits the label's box.
    QVERIFY(label3->fontMetrics().horizontalAdvance(label3->text()) <= label3->width());
    // ... in the window's own face, stretched where it must be: no second face.
    const QFontInfo caption(label3->font());
    const QFontInfo window(w.font());
    QCOMPARE(caption.family(), window.family());
    QCOMPARE(caption.styleName(), window.styleName());
    QCOMPARE(control<FlatRadioButton>(w, "Tom")->text(), QStringLiteral("Tom"));
    QCOMPARE(control<FlatRadioButton>(w, "Pulso")->text(), QStringLiteral("Pulso"));
    auto *sairbt = control<CloseButton>(w, "Sairbt");
    QCOMPARE(sairbt->toolTip(), QStringLiteral("Fechar"));
    QVERIFY(sairbt->text().isEmpty());

    for (const char *name : {"Discar", "Sairbt", "Pulso", "Tom", "porta"})
        QCOMPARE(control<QWidget>(w, name)->cursor().shape(), Qt::PointingHandCursor);
    for (const char *name : {"Discar", "Sairbt"})
        QCOMPARE(control<QWidget>(w, name)->focusPolicy(), Qt::NoFocus);
    for (const char *name : {"telefone", "porta", "Tom", "Pulso", "Status", "Discar", "Label3"})
        QVERIFY2(control<QWidget>(w, name)->toolTip().isEmpty(), name);
}

// Each control's place and size as measured on the window once it is built,
// against the layout's table of places and sizes (96 dpi) that tkuvora1.ui
// was drawn from. The .ui holds the same rectangles, so what this catches is
// code that moves or resizes a control after the form is built (a size
// fitted to a text, a picture, a face), not an edit of the .ui, which is a
// change of the table. The number field's height is its own rule, a line of
// the face chosen plus 6 pixels: 19 here, with DejaVu Sans (tst_windowfont
// checks the rule with two faces).
void TestTkuvora1::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Image1") << "Image1" << QRect(0, 0, 278, 152);
    QTest::newRow("Discar") << "Discar" << QRect(195, 106, 73, 25);
    QTest::newRow("Label3") << "Label3" << QRect(16, 31, 45, 13);
    QTest::newRow("Sairbt") << "Sairbt" << QRect(261, 5, 12, 11);
    QTest::newRow("Pulso") << "Pulso" << QRect(200, 88, 49, 17);
    QTest::newRow("Tom") << "Tom" << QRect(200, 72, 41, 17);
    QTest::newRow("porta") << "porta" << QRect(200, 50, 65, 21);
    QTest::newRow("Status") << "Status" << QRect(16, 52, 169, 81);
    QTest::newRow("telefone") << "telefone" << QRect(64, 28, 201, 19);
}

void TestTkuvora1::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    Tkuvora1 w;
    QCOMPARE(control<QWidget>(w, name.toLatin1().constData())->geometry(), rect);
}

// What overlaps what, against the layout's order from bottom to top, and
// where two controls share a row, which one the pointer finds there.
void TestTkuvora1::overlap()
{
    Tkuvora1 w;
    // Bottom to top, as the layout creates them.
    const QStringList expected{QStringLiteral("Image1"), QStringLiteral("Discar"),
                               QStringLiteral("Label3"), QStringLiteral("Sairbt"),
                               QStringLiteral("Pulso"), QStringLiteral("Tom"),
                               QStringLiteral("porta"), QStringLiteral("Status"),
                               QStringLiteral("telefone")};
    QStringList actual;
    for (QObject *child : w.children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            actual.append(widget->objectName());
    }
    QCOMPARE(actual, expected);
    // Tom and Pulso share row 88; Tom covers it.
    QCOMPARE(w.childAt(205, 88)->objectName(), QStringLiteral("Tom"));
    QCOMPARE(w.childAt(205, 89)->objectName(), QStringLiteral("Pulso"));
}

void TestTkuvora1::centredOnScreen()
{
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->geometry();
    QCOMPARE(w.pos(), QPoint(screen.x() + (screen.width() - 278) / 2,
                             screen.y() + (screen.height() - 152) / 2));
}

void TestTkuvora1::tabOrder()
{
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *telefone = control<QWidget>(w, "telefone");
    auto *porta = control<QWidget>(w, "porta");
    auto *tom = control<FlatRadioButton>(w, "Tom");
    auto *pulso = control<FlatRadioButton>(w, "Pulso");
    QTRY_VERIFY(telefone->hasFocus());

    auto tabs = [&](Qt::KeyboardModifiers mods) {
        QList<QWidget *> seen;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
            seen.append(QApplication::focusWidget());
        }
        return seen;
    };
    QCOMPARE(tabs(Qt::NoModifier), (QList<QWidget *>{tom, porta, telefone}));
    QCOMPARE(tabs(Qt::ShiftModifier), (QList<QWidget *>{porta, tom, telefone}));

    QTest::mouseClick(pulso, Qt::LeftButton, {}, QPoint(5, 8));
    telefone->setFocus();
    QCOMPARE(tabs(Qt::NoModifier), (QList<QWidget *>{pulso, porta, telefone}));
}

void TestTkuvora1::radioButtons()
{
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *tom = control<FlatRadioButton>(w, "Tom");
    auto *pulso = control<FlatRadioButton>(w, "Pulso");

    QTest::mouseClick(pulso, Qt::LeftButton, {}, QPoint(5, 12));
    QVERIFY(pulso->isChecked());
    QVERIFY(!tom->isChecked());
    QVERIFY(pulso->hasFocus());

    for (auto key : {Qt::Key_Space, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right}) {
        pulso->setFocus();
        QTest::keyClick(pulso, key);
        QVERIFY(pulso->isChecked());
        QVERIFY(!tom->isChecked());
    }
}

void TestTkuvora1::accessKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("dials");
    QTest::newRow("Alt+D in the number field") << "telefone" << int(Qt::Key_D) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+D in the port box") << "porta" << int(Qt::Key_D) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+D on Tom") << "Tom" << int(Qt::Key_D) << int(Qt::AltModifier) << true;
    QTest::newRow("D on Tom") << "Tom" << int(Qt::Key_D) << int(Qt::NoModifier) << true;
    QTest::newRow("D on the status list") << "Status" << int(Qt::Key_D) << int(Qt::NoModifier) << true;
    QTest::newRow("D in the number field is text") << "telefone" << int(Qt::Key_D) << int(Qt::NoModifier) << false;
    QTest::newRow("D in the port box is text") << "porta" << int(Qt::Key_D) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+D on Tom") << "Tom" << int(Qt::Key_D) << int(Qt::ControlModifier) << false;
}

void TestTkuvora1::accessKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, dials);

    // A port that fails to open is enough to see whether a dial ran: it
    // replaces the status list's first line.
    Tkuvora1 w;
    control<FlatComboBox>(w, "porta")->setEditText(QStringLiteral("/nonexistent/kuvora-port"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QWidget *target = control<QWidget>(w, focus.toLatin1().constData());
    target->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(target->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A mnemonic clicks the button the way Qt animates it, a moment later.
    auto *status = control<FlatListBox>(w, "Status");
    if (dials) {
        QTRY_COMPARE(status->items(), (QStringList{dial::TextOpenFailed, dial::TextNotDialled}));
    } else {
        QTest::qWait(300);
        QCOMPARE(status->items(), QStringList{QStringLiteral("Status")});
    }
}

void TestTkuvora1::dialFromButton()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    Tkuvora1 w;
    control<FlatComboBox>(w, "porta")->setEditText(pty.slavePath());
    control<FlatEdit>(w, "telefone")->setText(QStringLiteral("555-1234"));
    control<FlatRadioButton>(w, "Pulso")->setChecked(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    PromptCloser closer;
    QByteArray atPrompt;
    const QWidget *owner = nullptr;
    const QWindow *transientFor = nullptr;
    closer.onPrompt([&] {
        atPrompt = pty.receive(14);
        const QWidget *box = QApplication::activeModalWidget();
        owner = box->parentWidget();
        transientFor = box->windowHandle()->transientParent();
    });
    QTest::mouseClick(control<QWidget>(w, "Discar"), Qt::LeftButton);

    QCOMPARE(closer.count(), 1);
    // The prompt belongs to the window it was started from.
    QCOMPARE(owner, &w);
    QCOMPARE(transientFor, w.windowHandle());
    QCOMPARE(closer.promptCaptions().constFirst(), QStringLiteral("Informação"));
    QCOMPARE(closer.promptTexts().constFirst(), dial::TextLiftHandset);
    QCOMPARE(atPrompt, QByteArray("ATDP555-1234\r\n"));
    QCOMPARE(pty.receive(CancelAndHangUp.size()), CancelAndHangUp);
    QCOMPARE(control<FlatListBox>(w, "Status")->items(),
             (QStringList{dial::TextDialling, QStringLiteral("ATDP555-1234"), dial::TextWaiting,
                          dial::TextReleased}));
}

void TestTkuvora1::twoDialsInARow()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    Tkuvora1 w;
    control<FlatComboBox>(w, "porta")->setEditText(pty.slavePath());
    auto *telefone = control<FlatEdit>(w, "telefone");
    auto *status = control<FlatListBox>(w, "Status");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PromptCloser closer(PromptCloser::How::EscapeKey);

    telefone->setText(QStringLiteral("111"));
    w.DiscarClick();
    telefone->setText(QStringLiteral("222"));
    w.DiscarClick();

    QCOMPARE(closer.count(), 2);
    QCOMPARE(status->items(), (QStringList{dial::TextDialling, QStringLiteral("ATDT222"),
                                           dial::TextWaiting, dial::TextReleased}));
    const QByteArray both = oneDial("ATDT111") + oneDial("ATDT222");
    QCOMPARE(pty.receive(both.size()), both);
}

// Before the window is first shown there is no window for the prompt to
// belong to; the window comes up after it, holding the dial.
void TestTkuvora1::autoDialPromptBelongsToNoWindow()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    // As start-up has it: the dial begun before the window is built.
    const StartValues values = startValues(scanOptions(
        {QStringLiteral("/p") + pty.slavePath(), QStringLiteral("/n"), QStringLiteral("1"), QStringLiteral("/a")}));
    Tkuvora1 w(values);
    w.takeOverDial(dial::startDial(values.dialRequest()));
    PromptCloser closer;
    bool windowShown = true;
    const QWidget *owner = &w;
    const QWindow *transientFor = w.windowHandle();
    closer.onPrompt([&] {
        windowShown = w.isVisible();
        const QWidget *box = QApplication::activeModalWidget();
        owner = box->parentWidget();
        transientFor = box->windowHandle()->transientParent();
    });
    w.show();

    QCOMPARE(closer.count(), 1);
    QVERIFY(!windowShown);
    QCOMPARE(owner, nullptr);
    QCOMPARE(transientFor, nullptr);
    QVERIFY(w.isVisible());
    QCOMPARE(control<FlatListBox>(w, "Status")->items().constLast(), dial::TextReleased);
}

void TestTkuvora1::failedOpen()
{
    Tkuvora1 w;
    control<FlatComboBox>(w, "porta")->setEditText(QStringLiteral("COM9999"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PromptCloser closer;
    w.DiscarClick();
    QCOMPARE(closer.count(), 0);
    QCOMPARE(control<FlatListBox>(w, "Status")->items(),
             (QStringList{dial::TextOpenFailed, dial::TextNotDialled}));
}

QTEST_MAIN(TestTkuvora1)
#include "tst_tkuvora1.moc"
