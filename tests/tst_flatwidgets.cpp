// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The flat widgets where the dialler's form lays them out, without the
// window's own handling: what clicks, keys and the wheel do to them, and what
// they leave alone.
#include "flat/closebutton.h"
#include "flat/flatcombobox.h"
#include "flat/flatedit.h"
#include "flat/flatlistbox.h"
#include "flat/flatradiobutton.h"
#include "flat/flatspeedbutton.h"
#include "support/windowfixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

// The window's form alone, with three widgets put in the focus chain between
// Tom and porta that the arrow keys must pass over: disabled, hidden, and no
// focus (Discar). In focus-chain order: telefone, Pulso, Tom, those three,
// porta, Status.
struct Panel : WindowFixture<FormOnly>
{
    // w belongs to the base fixture and is built first, so these edits can be parented to it here
    // and are deleted with the window.
    FlatEdit *disabledEdit = new FlatEdit(&w);
    FlatEdit *hiddenEdit = new FlatEdit(&w);

    Panel()
    {
        // Given a real place on the form, so only its disabled state keeps it from the focus.
        disabledEdit->setGeometry(64, 4, 40, 19);
        disabledEdit->setEnabled(false);
        // Hidden, so it cannot take the focus either.
        hiddenEdit->hide();
        // Puts the two edits right after Tom in the focus chain.
        QWidget::setTabOrder(tom, disabledEdit);
        QWidget::setTabOrder(disabledEdit, hiddenEdit);
        // setTabOrder() leaves a widget without focus where it is.
        discar->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(hiddenEdit, discar);
        QWidget::setTabOrder(discar, porta);
        discar->setFocusPolicy(Qt::NoFocus);
    }

    // Maps the names used in data rows to the form's widgets; an unknown name gives nullptr, and
    // the two extra edits cannot be reached by name.
    QWidget *byName(const QString &name)
    {
        const QMap<QString, QWidget *> widgets{{"telefone", telefone}, {"Pulso", pulso}, {"Tom", tom},
                                               {"porta", porta},       {"Status", status}, {"Discar", discar},
                                               {"Sairbt", sairbt}};
        return widgets.value(name);
    }

    void fillStatus(int lines)
    {
        for (int i = 0; i < lines; ++i)
            status->addItem(QStringLiteral("line %1").arg(i));
    }
};

} // namespace

class TestFlatWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void radioKeysNeverCheck_data();
    void radioKeysNeverCheck();
    void radioTabStopFollowsChecked_data();
    void radioTabStopFollowsChecked();

    void comboUserChanged_data();
    void comboUserChanged();
    void comboListKeysTakeTheEntry_data();
    void comboListKeysTakeTheEntry();
    void comboEnterAddsNoEntry_data();
    void comboEnterAddsNoEntry();
    void comboIndexOutOfRangeEmptiesText_data();
    void comboIndexOutOfRangeEmptiesText();
    void comboListShowsEveryEntry_data();
    void comboListShowsEveryEntry();
    void comboEditorFillsTheField_data();
    void comboEditorFillsTheField();

    void listScrolling_data();
    void listScrolling();
    void listStripRepeatsWhileHeld();
    void listChangeKeepsTopClearsSelection_data();
    void listChangeKeepsTopClearsSelection();
    void listLineTips_data();
    void listLineTips();
    void listRowClickSelects_data();
    void listRowClickSelects();

    void buttonClick_data();
    void buttonClick();
    void speedButtonAccessKey();
    void editHasNoLengthLimit();
    void accessibleRoles_data();
    void accessibleRoles();

private:
    // Built in init() and destroyed in cleanup(), so each test starts from a fresh form with no
    // focus, checks or list contents left over.
    std::unique_ptr<Panel> panel;
};

void TestFlatWidgets::init()
{
    panel = std::make_unique<Panel>();
    // show() reports whether the window came up; without that, no focus or click check could mean
    // anything.
    QVERIFY(panel->show());
}

void TestFlatWidgets::cleanup()
{
    // Destroys the window and every widget parented to it.
    panel.reset();
}

void TestFlatWidgets::radioKeysNeverCheck_data()
{
    // pulsoChecked picks which radio starts checked; the key goes to the focused widget and must
    // move only the focus, never the check.
    QTest::addColumn<bool>("pulsoChecked");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("focusAfter");

    // clang-format off
    QTest::newRow("Space on the checked one")   << false << "Tom"   << Qt::Key_Space << "Tom";
    QTest::newRow("Space on the unchecked one") << false << "Pulso" << Qt::Key_Space << "Pulso";
    QTest::newRow("Space on checked Pulso")     << true  << "Pulso" << Qt::Key_Space << "Pulso";
    // From Tom, Right passes over the disabled edit, the hidden edit and Discar to porta.
    QTest::newRow("Right skips what cannot take the focus") << false << "Tom" << Qt::Key_Right << "porta";
    QTest::newRow("Down like Right")            << false << "Tom"   << Qt::Key_Down  << "porta";
    QTest::newRow("Left to an unchecked one")   << false << "Tom"   << Qt::Key_Left  << "Pulso";
    QTest::newRow("Up like Left")               << false << "Tom"   << Qt::Key_Up    << "Pulso";
    // The arrow moves to Tom even though Tom is unchecked, and leaves it unchecked.
    QTest::newRow("Right to an unchecked one")  << true  << "Pulso" << Qt::Key_Right << "Tom";
    // Left from the first radio leaves the pair for the number field before it.
    QTest::newRow("Left to the number field")   << false << "Pulso" << Qt::Key_Left  << "telefone";
    // clang-format on
}

void TestFlatWidgets::radioKeysNeverCheck()
{
    QFETCH(bool, pulsoChecked);
    QFETCH(QString, focused);
    QFETCH(Qt::Key, key);
    QFETCH(QString, focusAfter);

    (pulsoChecked ? panel->pulso : panel->tom)->setChecked(true);
    QWidget *start = panel->byName(focused);
    start->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);

    QTest::keyClick(start, key);

    QCOMPARE(panel->pulso->isChecked(), pulsoChecked);
    QCOMPARE(panel->tom->isChecked(), !pulsoChecked);
    // Space must not leave either radio held down.
    QVERIFY(!panel->pulso->isDown() && !panel->tom->isDown());
    QCOMPARE(QApplication::focusWidget(), panel->byName(focusAfter));
}

// How Pulso or Tom comes to be checked before the Tab test.
enum class Check { None, ClickPulso, PulsoFromCode, PulsoThenTomFromCode };

void TestFlatWidgets::radioTabStopFollowsChecked_data()
{
    QTest::addColumn<Check>("check");
    QTest::addColumn<QString>("checked");

    QTest::newRow("Tom at start") << Check::None << "Tom";
    QTest::newRow("Pulso clicked") << Check::ClickPulso << "Pulso";
    QTest::newRow("Pulso checked from code") << Check::PulsoFromCode << "Pulso";
    QTest::newRow("back to Tom from code") << Check::PulsoThenTomFromCode << "Tom";
}

// Tab and Backtab stop only on the checked radio of the pair, whichever way it was checked:
// telefone, then that radio, then porta, and back the same way.
void TestFlatWidgets::radioTabStopFollowsChecked()
{
    QFETCH(Check, check);
    QFETCH(QString, checked);

    switch (check) {
    case Check::None:
        break;
    case Check::ClickPulso:
        // A click inside Pulso checks it and also gives it the focus.
        QTest::mouseClick(panel->pulso, Qt::LeftButton, {}, QPoint(5, 8));
        QCOMPARE(QApplication::focusWidget(), panel->pulso);
        break;
    case Check::PulsoFromCode:
        panel->pulso->setChecked(true);
        break;
    case Check::PulsoThenTomFromCode:
        panel->pulso->setChecked(true);
        // Checking Tom afterwards from code must move the tab stop back to Tom.
        panel->tom->setChecked(true);
        break;
    }
    QWidget *checkedButton = panel->byName(checked);
    QWidget *other = checkedButton == panel->tom ? panel->pulso : panel->tom;
    QVERIFY(static_cast<QAbstractButton *>(checkedButton)->isChecked());
    QVERIFY(!static_cast<QAbstractButton *>(other)->isChecked());

    // Starts from the number field, just before the radios in the chain.
    panel->telefone->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), checkedButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel->porta);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), checkedButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), panel->telefone);
}

// The ways the port box's text can change, from code or by the user.
enum class ComboAction { IndexFromCode, EditTextFromCode, Type, Erase, ArrowKey, PickFromList };

// The box holds COM1 to COM4 and starts on COM2; userChanged must fire once for each change the
// user makes and never for one made from code.
void TestFlatWidgets::comboUserChanged_data()
{
    QTest::addColumn<ComboAction>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("userChanges");

    QTest::newRow("index from code") << ComboAction::IndexFromCode << "COM3" << 0;
    QTest::newRow("text from code") << ComboAction::EditTextFromCode << "/dev/ttyUSB0" << 0;
    // The cursor is put at the end first, so "5" is appended to "COM2".
    QTest::newRow("a typed character") << ComboAction::Type << "COM25" << 1;
    QTest::newRow("a character erased") << ComboAction::Erase << "COM" << 1;
    QTest::newRow("next entry by the down key") << ComboAction::ArrowKey << "COM3" << 1;
    QTest::newRow("an entry picked in the list") << ComboAction::PickFromList << "COM3" << 1;
}

void TestFlatWidgets::comboUserChanged()
{
    QFETCH(ComboAction, action);
    QFETCH(QString, text);
    QFETCH(int, userChanges);

    FlatComboBox *porta = panel->porta;
    porta->setFocus(Qt::OtherFocusReason);
    // Moves the cursor to the end without selecting, so a typed key appends instead of replacing
    // selected text.
    porta->lineEdit()->end(false);
    // Spying starts after the setup calls, so focusing and moving the cursor are not counted.
    QSignalSpy spy(porta, &FlatComboBox::userChanged);

    switch (action) {
    case ComboAction::IndexFromCode:
        porta->setCurrentIndex(2);
        break;
    case ComboAction::EditTextFromCode:
        porta->setEditText(QStringLiteral("/dev/ttyUSB0"));
        break;
    case ComboAction::Type:
        QTest::keyClick(porta, Qt::Key_5);
        break;
    case ComboAction::Erase:
        QTest::keyClick(porta, Qt::Key_Backspace);
        break;
    case ComboAction::ArrowKey:
        QTest::keyClick(porta, Qt::Key_Down);
        break;
    case ComboAction::PickFromList:
        porta->showPopup();
        // Polls until the list is open before keys are sent to it.
        QTRY_VERIFY(porta->isPopupOpen());
        QTest::keyClick(porta->view(), Qt::Key_Down);
        // Down moves to COM3, and Return picks it and closes the list.
        QTest::keyClick(porta->view(), Qt::Key_Return);
        QTRY_VERIFY(!porta->isPopupOpen());
        break;
    }

    QCOMPARE(porta->currentText(), text);
    QCOMPARE(spy.count(), userChanges);
}

// Keys in the open list move the selection and the box's text at once; a
// hovered entry is only highlighted, and the next key moves on from it.
void TestFlatWidgets::comboListKeysTakeTheEntry_data()
{
    QTest::addColumn<QString>("startText"); // typed over COM2's text, or empty for COM2
    QTest::addColumn<int>("hovered");       // the entry the pointer highlights first, or -1
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("userChanges");

    using L = QList<int>;
    // Each row starts on COM2, or on typed text over it, opens the list and sends the keys to the
    // list view.
    QTest::newRow("Down") << QString() << -1 << L{Qt::Key_Down} << "COM3" << 1;
    QTest::newRow("Up") << QString() << -1 << L{Qt::Key_Up} << "COM1" << 1;
    QTest::newRow("Up at the first stays") << QString() << -1 << L{Qt::Key_Up, Qt::Key_Up} << "COM1" << 1;
    // End reaches COM4, and the Down there moves nothing and emits nothing, so only one change is
    // counted; the same holds for the second Up at COM1.
    QTest::newRow("Down at the last stays") << QString() << -1 << L{Qt::Key_End, Qt::Key_Down} << "COM4" << 1;
    QTest::newRow("Home") << QString() << -1 << L{Qt::Key_Home} << "COM1" << 1;
    QTest::newRow("End") << QString() << -1 << L{Qt::Key_End} << "COM4" << 1;
    // With four entries, PageDown and PageUp reach the last and the first.
    QTest::newRow("PageDown") << QString() << -1 << L{Qt::Key_PageDown} << "COM4" << 1;
    QTest::newRow("PageUp") << QString() << -1 << L{Qt::Key_PageUp} << "COM1" << 1;
    // Every key that moves the entry counts once: three keys, three changes, ending on COM3.
    QTest::newRow("Down, Down, Up") << QString() << -1 << L{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << "COM3" << 3;
    // The list stays on COM2 beneath a typed port, so Down goes to COM3 and replaces the typed
    // text.
    QTest::newRow("a typed port, Down") << "/dev/ttyUSB0" << -1 << L{Qt::Key_Down} << "COM3" << 1;
    QTest::newRow("a typed port, Home on its entry") << "COM1x" << -1 << L{Qt::Key_Up} << "COM1" << 1;
    // Row 3 is COM4; highlighting it leaves the text on COM2 and emits nothing, while Up then
    // moves from COM4 to COM3.
    QTest::newRow("hovered only") << QString() << 3 << L{} << "COM2" << 0;
    QTest::newRow("hovered, then Up") << QString() << 3 << L{Qt::Key_Up} << "COM3" << 1;
}

void TestFlatWidgets::comboListKeysTakeTheEntry()
{
    QFETCH(QString, startText);
    QFETCH(int, hovered);
    QFETCH(QList<int>, keys);
    QFETCH(QString, text);
    QFETCH(int, userChanges);

    FlatComboBox *porta = panel->porta;
    if (!startText.isEmpty())
        porta->setEditText(startText);
    porta->setFocus(Qt::OtherFocusReason);
    porta->showPopup();
    QTRY_VERIFY(porta->isPopupOpen());
    // Spying starts once the list is open, so opening it is not counted.
    QSignalSpy spy(porta, &FlatComboBox::userChanged);
    QAbstractItemView *view = porta->view();
    if (hovered >= 0)
        view->setCurrentIndex(porta->model()->index(hovered, 0));
    for (int key : keys) {
        QTest::keyClick(view, Qt::Key(key));
        // At once, with the list still open.
        QVERIFY(porta->isPopupOpen());
        // After each key the box's text and index already match the list's current entry.
        QCOMPARE(porta->currentText(), view->currentIndex().data().toString());
        QCOMPARE(porta->currentIndex(), view->currentIndex().row());
    }
    QCOMPARE(porta->currentText(), text);
    // The line edit shows the same text as currentText.
    QCOMPARE(porta->lineEdit()->text(), text);
    QCOMPARE(spy.count(), userChanges);
    // Closing the list keeps it.
    porta->hidePopup();
    QCOMPARE(porta->currentText(), text);
}

void TestFlatWidgets::comboEnterAddsNoEntry_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("a port not in the list") << "COM9";
    QTest::newRow("a device path") << "/dev/pts/3";
    QTest::newRow("an entry's own text") << "COM3";
    // "COM" begins every entry and must not be completed to one of them.
    QTest::newRow("the start of the entries, not completed") << "COM";
}

void TestFlatWidgets::comboEnterAddsNoEntry()
{
    QFETCH(QString, typed);

    FlatComboBox *porta = panel->porta;
    porta->setFocus(Qt::OtherFocusReason);
    // Selects COM2's text so the typed characters replace it.
    porta->lineEdit()->selectAll();
    QTest::keyClicks(porta, typed);
    QCOMPARE(porta->currentText(), typed);
    QTest::keyClick(porta, Qt::Key_Return);

    // Return inserted nothing: still exactly COM1 to COM4, in order.
    QCOMPARE(porta->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(porta->itemText(i), QStringLiteral("COM%1").arg(i + 1));
    QCOMPARE(porta->currentText(), typed);
}

void TestFlatWidgets::comboIndexOutOfRangeEmptiesText_data()
{
    QTest::addColumn<int>("index");

    // Below 0, one past the last, and far past: each clears the index to -1 and empties both the
    // box's text and its editor.
    QTest::newRow("-1") << -1;
    QTest::newRow("4, one past the last") << 4;
    QTest::newRow("100") << 100;
}

void TestFlatWidgets::comboIndexOutOfRangeEmptiesText()
{
    QFETCH(int, index);

    panel->porta->setCurrentIndex(index);

    QCOMPARE(panel->porta->currentIndex(), -1);
    QCOMPARE(panel->porta->currentText(), QString());
    QCOMPARE(panel->porta->lineEdit()->text(), QString());
}

void TestFlatWidgets::comboListShowsEveryEntry_data()
{
    QTest::addColumn<int>("entries");

    QTest::newRow("the four ports") << 4;
    // 12 entries, more than QComboBox shows by default (10), so the list must be sized for all of
    // them.
    QTest::newRow("more than a default list shows") << 12;
}

void TestFlatWidgets::comboListShowsEveryEntry()
{
    QFETCH(int, entries);

    FlatComboBox *porta = panel->porta;
    // Adds COM5 upwards until the count reaches entries; with 4 nothing is added.
    for (int i = porta->count(); i < entries; ++i)
        porta->addItem(QStringLiteral("COM%1").arg(i + 1));
    porta->showPopup();
    QTRY_VERIFY(porta->isPopupOpen());

    QAbstractItemView *view = porta->view();
    // No scroll bar: every entry must be shown whole, each exactly EntryHeight high.
    QVERIFY(!view->verticalScrollBar()->isVisible());
    for (int row = 0; row < entries; ++row) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QCOMPARE(r.height(), FlatComboBox::EntryHeight);
        QVERIFY2(view->viewport()->rect().contains(r), qPrintable(QStringLiteral("entry %1").arg(row)));
    }
    // Below the box, at most sharing its bottom outline, never over the text.
    QVERIFY(view->window()->geometry().top() >= porta->mapToGlobal(QPoint(0, porta->height() - 1)).y());
    porta->hidePopup();
}

enum class ComboChange { None, Resized, FontChanged, EntryPicked, LayoutDirection };

void TestFlatWidgets::comboEditorFillsTheField_data()
{
    QTest::addColumn<ComboChange>("change");
    QTest::newRow("as laid out") << ComboChange::None;
    QTest::newRow("resized") << ComboChange::Resized;
    QTest::newRow("font changed") << ComboChange::FontChanged;
    QTest::newRow("entry picked") << ComboChange::EntryPicked;
    QTest::newRow("right to left") << ComboChange::LayoutDirection;
}

void TestFlatWidgets::comboEditorFillsTheField()
{
    QFETCH(ComboChange, change);

    FlatComboBox *porta = panel->porta;
    switch (change) {
    case ComboChange::None:
        break;
    case ComboChange::Resized:
        // Grows the box by 31 by 3 pixels; the editor must follow.
        porta->resize(porta->width() + 31, porta->height() + 3);
        break;
    case ComboChange::FontChanged: {
        QFont font = porta->font();
        font.setPointSize(font.pointSize() + 3);
        porta->setFont(font);
        break;
    }
    case ComboChange::EntryPicked:
        porta->setCurrentIndex(porta->count() - 1);
        break;
    case ComboChange::LayoutDirection:
        porta->setLayoutDirection(Qt::RightToLeft);
        break;
    }
    // Lets the box lay out its editor again after the change before its geometry is read.
    QCoreApplication::processEvents();

    // Inside the outline and the inner frame, up to the arrow's button: the
    // text has the whole field the box draws.
    const QRect editor = porta->lineEdit()->geometry();
    QCOMPARE(editor, porta->editRect());
    // The editor starts 2 pixels in from the top-left and leaves 2 pixels below; its width stops
    // short of the arrow's button. For a box 100×21 with ButtonWidth 16 it would be 81×17 at
    // (2,2). The expected rect does not depend on direction, so right to left keeps the same
    // place.
    QCOMPARE(editor, QRect(2, 2, porta->width() - FlatComboBox::ButtonWidth - 3, porta->height() - 4));
}

// The scroll inputs: clicks on the strips above and below the rows, arrow keys and wheel events.
enum class ListAction { TopStrip, BottomStrip, KeyUp, KeyDown, WheelUp, WheelDown, WheelHalfStepsDown };

void TestFlatWidgets::listScrolling_data()
{
    // The rows assume three visible rows: the top stops at lines minus three, e.g. 5 lines stop at
    // top 2, and 3 or fewer lines never scroll.
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("top");
    QTest::addColumn<ListAction>("action");
    QTest::addColumn<int>("topAfter");

    using A = ListAction;
    // clang-format off
    QTest::newRow("bottom strip")                 << 4 << 0 << A::BottomStrip << 1;
    QTest::newRow("bottom strip at the last line") << 4 << 1 << A::BottomStrip << 1;
    QTest::newRow("top strip")                    << 4 << 1 << A::TopStrip    << 0;
    QTest::newRow("top strip at the first line")  << 4 << 0 << A::TopStrip    << 0;
    QTest::newRow("three lines do not scroll")    << 3 << 0 << A::BottomStrip << 0;
    QTest::newRow("no lines do not scroll")       << 0 << 0 << A::BottomStrip << 0;
    QTest::newRow("down key")                     << 5 << 0 << A::KeyDown     << 1;
    QTest::newRow("down key at the last line")    << 5 << 2 << A::KeyDown     << 2;
    QTest::newRow("up key")                       << 5 << 2 << A::KeyUp       << 1;
    QTest::newRow("up key at the first line")     << 5 << 0 << A::KeyUp       << 0;
    QTest::newRow("wheel down one notch")         << 5 << 0 << A::WheelDown   << 1;
    QTest::newRow("wheel up one notch")           << 5 << 2 << A::WheelUp     << 1;
    QTest::newRow("wheel at the last line")       << 5 << 2 << A::WheelDown   << 2;
    QTest::newRow("two half notches make a line") << 5 << 0 << A::WheelHalfStepsDown << 1;
    // clang-format on
}

void TestFlatWidgets::listScrolling()
{
    QFETCH(int, lines);
    QFETCH(int, top);
    QFETCH(ListAction, action);
    QFETCH(int, topAfter);

    FlatListBox *list = panel->status;
    panel->fillStatus(lines);
    list->setTopRow(top);
    QCOMPARE(list->topRow(), top);
    list->setFocus(Qt::OtherFocusReason);

    // Sends a wheel event straight to the list over row 1, with the delta in angle units where 120
    // is one notch; positive scrolls up, negative down.
    const auto wheel = [list](int delta) {
        const QPointF pos = list->rowRect(1).center();
        QWheelEvent event(pos, list->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &event);
    };
    switch (action) {
    case ListAction::TopStrip:
        QTest::mouseClick(list, Qt::LeftButton, {}, list->topStripRect().center());
        break;
    case ListAction::BottomStrip:
        QTest::mouseClick(list, Qt::LeftButton, {}, list->bottomStripRect().center());
        break;
    case ListAction::KeyUp:
        QTest::keyClick(list, Qt::Key_Up);
        break;
    case ListAction::KeyDown:
        QTest::keyClick(list, Qt::Key_Down);
        break;
    case ListAction::WheelUp:
        wheel(120);
        break;
    case ListAction::WheelDown:
        wheel(-120);
        break;
    case ListAction::WheelHalfStepsDown:
        wheel(-60);
        // Half a notch must not move the list yet; the second half completes the line.
        QCOMPARE(list->topRow(), top);
        wheel(-60);
        break;
    }

    QCOMPARE(list->topRow(), topAfter);
    QCOMPARE(list->canScrollUp(), topAfter > 0);
    QCOMPARE(list->canScrollDown(), topAfter + FlatListBox::VisibleRows < lines);
}

void TestFlatWidgets::listStripRepeatsWhileHeld()
{
    FlatListBox *list = panel->status;
    panel->fillStatus(10);
    const QPoint bottom = list->bottomStripRect().center();

    // Pressing on the bottom strip moves one line at once.
    QTest::mousePress(list, Qt::LeftButton, {}, bottom);
    QCOMPARE(list->topRow(), 1);
    // Held down, it keeps moving until the last lines are shown: with 10 lines the top stops at 10
    // minus VisibleRows.
    QTRY_COMPARE(list->topRow(), 10 - FlatListBox::VisibleRows);
    QTest::mouseRelease(list, Qt::LeftButton, {}, bottom);

    // A full click moves exactly one line, and waiting 1.5 seconds shows nothing repeats after the
    // release.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->topStripRect().center());
    const int afterClick = list->topRow();
    QCOMPARE(afterClick, 10 - FlatListBox::VisibleRows - 1);
    QTest::qWait(1500);
    QCOMPARE(list->topRow(), afterClick);
}

enum class ListChange { Clear, Append, NewDial };

void TestFlatWidgets::listChangeKeepsTopClearsSelection_data()
{
    QTest::addColumn<ListChange>("change");
    QTest::addColumn<int>("linesAfter");

    QTest::newRow("remove all") << ListChange::Clear << 0;
    QTest::newRow("append one") << ListChange::Append << 5;
    QTest::newRow("a new dial's four lines") << ListChange::NewDial << 4;
}

void TestFlatWidgets::listChangeKeepsTopClearsSelection()
{
    QFETCH(ListChange, change);
    QFETCH(int, linesAfter);

    // A dial's four lines, scrolled down by one, the middle visible line selected.
    FlatListBox *list = panel->status;
    panel->fillStatus(4);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->bottomStripRect().center());
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(1).center());
    QCOMPARE(list->topRow(), 1);
    QCOMPARE(list->currentRow(), 2);
    // Spying starts after setup, so only the change itself is counted.
    QSignalSpy selection(list, &FlatListBox::currentRowChanged);
    QSignalSpy scrolled(list, &FlatListBox::topRowChanged);

    switch (change) {
    case ListChange::Clear:
        list->clear();
        break;
    case ListChange::Append:
        list->addItem(QStringLiteral("one more"));
        break;
    case ListChange::NewDial:
        list->clear();
        panel->fillStatus(4);
        break;
    }

    QCOMPARE(list->count(), linesAfter);
    // Whatever the change, the top stays at 1 without topRowChanged, and the selection is cleared
    // once, to -1.
    QCOMPARE(list->topRow(), 1);
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(list->currentRow(), -1);
    QCOMPARE(selection.count(), 1);
    QCOMPARE(selection.first().first().toInt(), -1);
    // The first line stays hidden until the user scrolls up.
    QVERIFY(list->canScrollUp());
    QCOMPARE(list->lineAt(list->rowRect(0).center()), linesAfter > 1 ? 1 : -1);

    // Scrolling down never jumps back to lines above.
    list->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    const int below = list->topRow();
    // Down may keep or raise the top but never drops it below 1; the top strip then moves exactly
    // one line up from there.
    QVERIFY(below >= 1);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->topStripRect().center());
    QCOMPARE(list->topRow(), below - 1);
}

// What the tooltip over a line and a screen reader tell of it beyond its row.
void TestFlatWidgets::listLineTips_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("tip"); // the tooltip as plain text; empty: none
    QTest::addColumn<QString>("description");

    const QString failed = QStringLiteral("Não foi possível abrir a porta selecionada.");
    const QString why = QStringLiteral("Não foi possível abrir /dev/ttyS1: permissão negada");
    const QString command = QStringLiteral("ATDT0800  555 1234 & 9876 5432 1010 2020");
    // A line that fits gets neither tooltip nor description.
    QTest::newRow("a line that fits") << "Discando..." << QString() << QString() << QString();
    // A line too long to show gets its full text as tooltip, but no description.
    QTest::newRow("a line cut off") << command << QString() << command << QString();
    // A detail follows the text on its own line in both tooltip and accessible description,
    // whether or not the text fits.
    QTest::newRow("a line with a reason") << failed << why << failed + "\n" + why << failed + "\n" + why;
    QTest::newRow("a short line with a reason") << "x" << why << "x\n" + why << "x\n" + why;
}

void TestFlatWidgets::listLineTips()
{
    QFETCH(QString, line);
    QFETCH(QString, detail);
    QFETCH(QString, tip);
    QFETCH(QString, description);

    FlatListBox *status = panel->status;
    // A named family at the default size, so whether these lines fit does not rest on the
    // platform's default font.
    status->setFont(QFont(QStringLiteral("DejaVu Sans"), -1));
    // The tested line is the second, so index 1 is used for it throughout.
    status->addItem(QStringLiteral("before"));
    status->addItem(line);
    status->setItemDetail(1, detail);

    QString plainTip = status->itemToolTip(1);
    // The tooltip is read as HTML and reduced to plain text before comparing.
    if (!plainTip.isEmpty()) {
        QTextDocument doc;
        doc.setHtml(plainTip);
        plainTip = doc.toPlainText();
    }
    QCOMPARE(plainTip, tip);
    QCOMPARE(status->itemDescription(1), description);
    // The accessible list's child 1 gives the line as its name and the description as its
    // description.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(status);
    QCOMPARE(list->child(1)->text(QAccessible::Name), line);
    QCOMPARE(list->child(1)->text(QAccessible::Description), description);
    // The next dial's lines start without it.
    status->clear();
    status->addItem(line);
    // clear() drops the details with the lines, so a line added again at index 0 has none.
    QCOMPARE(status->itemDetail(0), QString());
}

void TestFlatWidgets::listRowClickSelects_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selected");

    QTest::newRow("first row") << 4 << 0 << 0 << 0;
    QTest::newRow("third row, scrolled") << 4 << 1 << 2 << 3;
    // Row 2 shows nothing when there is one line, so the click selects nothing.
    QTest::newRow("a row with no line") << 1 << 0 << 2 << -1;
}

void TestFlatWidgets::listRowClickSelects()
{
    QFETCH(int, lines);
    QFETCH(int, top);
    QFETCH(int, row);
    QFETCH(int, selected);

    FlatListBox *list = panel->status;
    panel->fillStatus(lines);
    list->setTopRow(top);
    // The focus starts elsewhere so the test can see a click on a line bring it to the list.
    panel->telefone->setFocus(Qt::OtherFocusReason);

    QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(row).center());

    QCOMPARE(list->currentRow(), selected);
    QCOMPARE(list->topRow(), top);
    // The focus is checked only when a click selected a line.
    if (selected >= 0)
        QCOMPARE(QApplication::focusWidget(), list);
    // Never a tab stop.
    QVERIFY(!(list->focusPolicy() & Qt::TabFocus));
}

enum class Release { Inside, Outside, OutsideAndBack };

void TestFlatWidgets::buttonClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Release>("release");
    QTest::addColumn<int>("clicks");

    // The same three cases for both buttons.
    for (const char *name : {"Discar", "Sairbt"}) {
        QTest::addRow("%s released inside", name) << name << Release::Inside << 1;
        // Dragged out and released there: no click. Dragged out and back: the button is down again
        // and the release clicks.
        QTest::addRow("%s released outside", name) << name << Release::Outside << 0;
        QTest::addRow("%s left and back", name) << name << Release::OutsideAndBack << 1;
    }
}

void TestFlatWidgets::buttonClick()
{
    QFETCH(QString, button);
    QFETCH(Release, release);
    QFETCH(int, clicks);

    auto *b = static_cast<QAbstractButton *>(panel->byName(button));
    panel->telefone->setFocus(Qt::OtherFocusReason);
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    const QPoint inside = b->rect().center();
    // The window point (100, 140) in the button's coordinates; the isDown checks confirm it lies
    // outside the button.
    const QPoint outside = b->mapFrom(&panel->w, QPoint(100, 140));

    QTest::mousePress(b, Qt::LeftButton, {}, inside);
    QVERIFY(b->isDown());
    if (release != Release::Inside) {
        QTest::mouseMove(b, outside);
        QVERIFY(!b->isDown());
    }
    if (release == Release::OutsideAndBack) {
        QTest::mouseMove(b, inside);
        QVERIFY(b->isDown());
    }
    QTest::mouseRelease(b, Qt::LeftButton, {}, release == Release::Outside ? outside : inside);

    QCOMPARE(clicked.count(), clicks);
    // A click leaves the focus in the number field.
    QCOMPARE(QApplication::focusWidget(), panel->telefone);
}

void TestFlatWidgets::speedButtonAccessKey()
{
    QSignalSpy clicked(panel->discar, &QAbstractButton::clicked);
    panel->telefone->setFocus(Qt::OtherFocusReason);

    // Alt+D while the number field has the focus.
    QTest::keyClick(panel->telefone, Qt::Key_D, Qt::AltModifier);

    // Polls, as the click may come after keyClick returns; then no 'd' may have been typed and the
    // focus must have stayed put.
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(panel->telefone->text(), QString());
    QCOMPARE(QApplication::focusWidget(), panel->telefone);
}

void TestFlatWidgets::editHasNoLengthLimit()
{
    // 40000 characters, more than QLineEdit's default maxLength of 32767, so that limit in force
    // would cut the text.
    const QString number(40000, QLatin1Char('9'));
    panel->telefone->setText(number);
    QCOMPARE(panel->telefone->text(), number);
    panel->telefone->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(panel->telefone, Qt::Key_1);
    // A typed key still adds to the text past that length.
    QCOMPARE(panel->telefone->text().size(), number.size() + 1);
}

void TestFlatWidgets::accessibleRoles_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("Tom") << "Tom" << QAccessible::RadioButton << "Tom";
    QTest::newRow("Discar") << "Discar" << QAccessible::Button << "Discar";
    // An empty name means the name is not checked for that widget.
    QTest::newRow("Sairbt") << "Sairbt" << QAccessible::Button << "";
    QTest::newRow("telefone") << "telefone" << QAccessible::EditableText << "";
    QTest::newRow("porta") << "porta" << QAccessible::ComboBox << "";
}

void TestFlatWidgets::accessibleRoles()
{
    QFETCH(QString, widget);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel->byName(widget));
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    if (!name.isEmpty())
        QCOMPARE(iface->text(QAccessible::Name), name);
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestFlatWidgets)
#include "tst_flatwidgets.moc"
