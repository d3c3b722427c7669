// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the window through Qt's accessibility
// interfaces: each control's role, name, text and states, the status list's
// lines as list items, and the events that tell it when they change.
//
// Qt sends accessibility events only while a bridge to assistive technology
// is live, which Qt's offscreen platform never has: the event checks skip
// there and run in tst_accessibility_events, this program on a private X
// server with AT-SPI running.
#include "dial/dialprocedure.h"
#include "flat/flataccessible.h"
#include "front/optionscan.h"
#include "principal/tkuvora1.h"
#include "support/control.h"
#include "support/promptcloser.h"
#include "support/pseudoterminal.h"

#include <QAccessible>
#include <QApplication>
#include <QMetaEnum>
#include <QTest>

#include <memory>

using namespace principal;

namespace {

// Events about list items, as "Event row name", and the list they belong to.
struct HeardEvent
{
    // The list interface the item's parent gave, compared by pointer in heardAbout; null where the
    // item had no parent.
    QAccessibleInterface *list;
    QString text;
};
// Filled by listen with list-item events from every list alike. init empties it before each test,
// and listEvents clears it between its steps.
QList<HeardEvent> heard;

// Objects whose checked state changed, by object name.
QStringList checkedChanges;

// Qt calls this for every accessibility update. A state change is kept only if the checked state
// changed, and only as the object's name. Of other events, only those about a list item are kept:
// the event's key name, the item's index in its parent (-1 without one) and its name. For example,
// hiding row "a" at index 0 gives "ObjectHide 0 a". A destroyed item's name comes through empty,
// hence the trailing space the tests expect in "ObjectDestroyed 0 ".
void listen(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::StateChanged) {
        if (static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().checked && event->object())
            checkedChanges.append(event->object()->objectName());
        return;
    }
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || iface->role() != QAccessible::ListItem)
        return;
    QAccessibleInterface *list = iface->parent();
    // The event type as its enumerator name, such as "ObjectShow" or "SelectionRemove".
    const char *type = QMetaEnum::fromType<QAccessible::Event>().valueToKey(event->type());
    heard.append({list, QStringLiteral("%1 %2 %3")
                            .arg(QLatin1StringView(type))
                            .arg(list ? list->indexOfChild(iface) : -1)
                            .arg(iface->text(QAccessible::Name))});
}

// Only the texts heard for one list, in arrival order, so that events for other lists cannot mix
// into a comparison.
QStringList heardAbout(QAccessibleInterface *list)
{
    QStringList texts;
    for (const HeardEvent &e : std::as_const(heard)) {
        if (e.list == list)
            texts.append(e.text);
    }
    return texts;
}

// The skip reason for each event check while QAccessible::isActive() is false.
constexpr const char *NotLive = "Qt sends no accessibility events here; tst_accessibility_events checks them";

// Names the set flags in this fixed order, joined by spaces, so expected strings can be compared
// whole. Flags not listed here are ignored, and a state with none of them set gives an empty
// string.
QString states(const QAccessible::State &s)
{
    QStringList names;
    const auto add = [&names](bool on, const char *name) {
        if (on)
            names.append(QLatin1StringView(name));
    };
    add(s.focusable, "focusable");
    add(s.focused, "focused");
    add(s.checkable, "checkable");
    add(s.checked, "checked");
    add(s.editable, "editable");
    add(s.selectable, "selectable");
    add(s.selected, "selected");
    add(s.invisible, "invisible");
    add(s.offscreen, "offscreen");
    return names.join(u' ');
}

// A missing interface ends the whole run, since every caller goes on to use the pointer it gets.
QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

// Each child's Name text in child order; for the status list these are its lines.
QStringList childNames(QAccessibleInterface *iface)
{
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        names.append(iface->child(i)->text(QAccessible::Name));
    return names;
}

// "1" for each child shown, "0" for each out of view.
QString shownChildren(QAccessibleInterface *iface)
{
    // A child counts as out of view if it is either invisible or offscreen; listItems expects a
    // scrolled-off row to report both.
    QString shown;
    for (int i = 0; i < iface->childCount(); ++i) {
        const QAccessible::State s = iface->child(i)->state();
        shown.append(s.invisible || s.offscreen ? u'0' : u'1');
    }
    return shown;
}

// The window as "kuvora /n 5551234" starts it, shown and active, its port
// set to the pseudo-terminal or to a device that does not exist.
std::unique_ptr<Tkuvora1> windowForDial(const PseudoTerminal &pty, bool portOpens)
{
    // /n takes the number; the port's edit text is then replaced, so the dial uses that path
    // instead of a COM entry.
    auto w = std::make_unique<Tkuvora1>(startValues(scanOptions({QStringLiteral("/n"), QStringLiteral("5551234")})));
    control<FlatComboBox>(*w, "porta")->setEditText(portOpens ? pty.slavePath()
                                                              : QStringLiteral("/nonexistent/kuvora-port"));
    // Shown but not waited for; each caller waits for exposure itself.
    w->show();
    return w;
}

// A list of five lines "a" to "e", shown in a window of its own.
std::unique_ptr<FlatListBox> fiveLines()
{
    // Sized so that three rows show, which is what listItems expects with "11100".
    auto list = std::make_unique<FlatListBox>();
    list->resize(169, 81);
    for (const char *line : {"a", "b", "c", "d", "e"})
        list->addItem(QString::fromLatin1(line));
    list->show();
    return list;
}

} // namespace

// The checks up to listItems read interfaces directly and run anywhere. The last three rely on
// events reaching listen, so they skip unless QAccessible::isActive().
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void controls_data();
    void controls();
    void dialAccessKey();
    void portEntries();
    void radioClick();
    void statusAfterDial_data();
    void statusAfterDial();
    void listItems();

    void radioClickEvents();
    void statusEvents_data();
    void statusEvents();
    void listEvents();
};

void TestAccessibility::initTestCase()
{
    // Installed once, before any window exists, so no event of any test is missed.
    QAccessible::installUpdateHandler(listen);
    // Asked for, the bridge must come up, or the event checks would only skip.
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
}

void TestAccessibility::init()
{
    // Each test starts with nothing recorded from the ones before it.
    heard.clear();
    checkedChanges.clear();
}

// One row per object: its object name, role, Name and Value texts, and the states string as
// states() builds it. "kuvora1" is the window itself.
void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("states");

    // Started as "kuvora /n 5551234 /t0".
    QTest::newRow("window") << "kuvora1" << QAccessible::Client << "Kuvora" << "" << "";
    // Only telefone shows focused, because controls waits for it to take focus after activation.
    QTest::newRow("telefone") << "telefone" << QAccessible::EditableText << "Telefone:" << "5551234"
                              << "focusable focused editable";
    // The port box takes a typed device path: Qt 6.8 says it is editable,
    // Qt 6.4 gives a combo box no such state.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QTest::newRow("porta") << "porta" << QAccessible::ComboBox << "COM2" << "COM2" << "focusable editable";
#else
    QTest::newRow("porta") << "porta" << QAccessible::ComboBox << "COM2" << "COM2" << "focusable";
#endif
    // /t0 leaves Tom unchecked and Pulso checked, the reverse of the plain start that radioClick
    // checks.
    QTest::newRow("Tom") << "Tom" << QAccessible::RadioButton << "Tom" << "" << "focusable checkable";
    QTest::newRow("Pulso") << "Pulso" << QAccessible::RadioButton << "Pulso" << ""
                           << "focusable checkable checked";
    QTest::newRow("Status") << "Status" << QAccessible::List << "Status" << "" << "focusable";
    QTest::newRow("Discar") << "Discar" << QAccessible::Button << "Discar" << "" << "";
    // The close button's name is its text, Fechar, not its object name.
    QTest::newRow("Sairbt") << "Sairbt" << QAccessible::Button << "Fechar" << "" << "";
}

void TestAccessibility::controls()
{
    QFETCH(QString, object);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, states);

    Tkuvora1 w(startValues(scanOptions({QStringLiteral("/n"), QStringLiteral("5551234"), QStringLiteral("/t0")})));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    // Waiting for focus settles telefone's "focused" state, and its absence on every other
    // control, before any state is read.
    QTRY_VERIFY(control<QWidget>(w, "telefone")->hasFocus());

    // The window row names the window, which is not one of its own children.
    QObject *o = object == w.objectName() ? &w : control<QWidget>(w, object.toLatin1().constData());
    QAccessibleInterface *iface = accessible(o);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), value);
    // Qualified because the fetched QString named states hides the function.
    QCOMPARE(::states(iface->state()), states);
}

void TestAccessibility::dialAccessKey()
{
    Tkuvora1 w;
    QAccessibleInterface *discar = accessible(control<QWidget>(w, "Discar"));
    QVERIFY(discar->actionInterface());
    // Read through the press action, as a screen reader would announce the shortcut.
    QCOMPARE(discar->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{QStringLiteral("Alt+D")});
}

// A combo box's interface has a list child holding the drop-down entries and an editable text
// child holding the current text; children with other roles are passed over. A plain window has
// COM1 to COM4, with COM2 current.
void TestAccessibility::portEntries()
{
    Tkuvora1 w;
    QAccessibleInterface *porta = accessible(control<QWidget>(w, "porta"));
    QStringList entries;
    QString text;
    for (int i = 0; i < porta->childCount(); ++i) {
        QAccessibleInterface *c = porta->child(i);
        if (c->role() == QAccessible::List)
            entries = childNames(c);
        else if (c->role() == QAccessible::EditableText)
            text = c->text(QAccessible::Value);
    }
    QCOMPARE(entries, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                                   QStringLiteral("COM4")}));
    QCOMPARE(text, QStringLiteral("COM2"));
}

void TestAccessibility::radioClick()
{
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    auto *pulso = control<QWidget>(w, "Pulso");
    QAccessibleInterface *pulsoIface = accessible(pulso);
    QAccessibleInterface *tomIface = accessible(control<QWidget>(w, "Tom"));
    // With no option given Tom starts checked, so the click on Pulso has to move the check.
    QVERIFY(tomIface->state().checked);
    QVERIFY(!pulsoIface->state().checked);

    QTest::mouseClick(pulso, Qt::LeftButton);

    // Read right after the click with no event loop turn, so both states must follow at once; the
    // click also gives Pulso focus.
    QCOMPARE(states(pulsoIface->state()), QStringLiteral("focusable focused checkable checked"));
    QCOMPARE(states(tomIface->state()), QStringLiteral("focusable checkable"));
}

void TestAccessibility::statusAfterDial_data()
{
    // atPrompt is the status list while the prompt is up; shown is in the "1"/"0" form of
    // shownChildren.
    QTest::addColumn<bool>("portOpens");
    QTest::addColumn<QStringList>("atPrompt");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("shown");

    // Three rows show; the fourth line waits below them until the user scrolls.
    QTest::newRow("dial") << true
                          << QStringList{dial::TextDialling, QStringLiteral("ATDT5551234"), dial::TextWaiting}
                          << QStringList{dial::TextDialling, QStringLiteral("ATDT5551234"), dial::TextWaiting,
                                         dial::TextReleased}
                          << "1110";
    // A port that does not open brings no prompt, so linesAtPrompt stays empty and the list ends
    // with two lines.
    QTest::newRow("failed open") << false << QStringList{}
                                 << QStringList{dial::TextOpenFailed, dial::TextNotDialled} << "11";
}

void TestAccessibility::statusAfterDial()
{
    QFETCH(bool, portOpens);
    QFETCH(QStringList, atPrompt);
    QFETCH(QStringList, lines);
    QFETCH(QString, shown);

    // Only the dial that opens the port needs the terminal accepted as a modem; the failing case
    // runs everywhere. The pty is made in both cases because windowForDial takes one.
    if (portOpens)
        SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    const auto w = windowForDial(pty, portOpens);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QAccessibleInterface *status = accessible(control<QWidget>(*w, "Status"));
    // Before the dial, the list holds only its heading line "Status".
    QCOMPARE(childNames(status), QStringList{QStringLiteral("Status")});
    QCOMPARE(shownChildren(status), QStringLiteral("1"));

    // The prompt is Qt's message box, read as an alert with its text.
    PromptCloser closer;
    QStringList linesAtPrompt;
    QAccessible::Role promptRole = QAccessible::NoRole;
    QStringList promptTexts;
    // Runs while the modal prompt is up, so it captures the status lines at that moment and the
    // prompt's own children.
    closer.onPrompt([&] {
        linesAtPrompt = childNames(status);
        QAccessibleInterface *prompt = accessible(QApplication::activeModalWidget());
        promptRole = prompt->role();
        promptTexts = childNames(prompt);
    });
    w->DiscarClick();

    // One prompt when the port opens, none when the open fails.
    QCOMPARE(closer.count(), portOpens ? 1 : 0);
    QCOMPARE(linesAtPrompt, atPrompt);
    if (portOpens) {
        QCOMPARE(promptRole, QAccessible::AlertMessage);
        QVERIFY2(promptTexts.contains(dial::TextLiftHandset), qPrintable(promptTexts.join(u'|')));
    }

    QCOMPARE(childNames(status), lines);
    QCOMPARE(shownChildren(status), shown);
    // Every line must be a selectable, unselected list item whose parent and index agree in both
    // directions.
    for (int i = 0; i < status->childCount(); ++i) {
        QAccessibleInterface *line = status->child(i);
        QCOMPARE(line->role(), QAccessible::ListItem);
        QCOMPARE(line->parent(), status);
        QCOMPARE(status->indexOfChild(line), i);
        QVERIFY(line->state().selectable);
        QVERIFY(!line->state().selected);
        // Only the failure line says more than it shows: the device and why.
        const QString description = line->text(QAccessible::Description);
        if (lines.at(i) == dial::TextOpenFailed) {
            QVERIFY2(description.startsWith(dial::TextOpenFailed + QLatin1Char('\n'))
                         && description.contains(QStringLiteral("/nonexistent/kuvora-port")),
                     qPrintable(description));
        } else {
            QCOMPARE(description, QString());
        }
    }
}

void TestAccessibility::listItems()
{
    const auto list = fiveLines();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->activateWindow();
    QTRY_VERIFY(list->isActiveWindow());
    QAccessibleInterface *iface = accessible(list.get());
    QVERIFY(dynamic_cast<flat::FlatListBoxAccessible *>(iface));
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(childNames(iface), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                             QStringLiteral("d"), QStringLiteral("e")}));
    // Five lines with three rows shown.
    QCOMPARE(shownChildren(iface), QStringLiteral("11100"));

    list->setTopRow(2);
    QCOMPARE(shownChildren(iface), QStringLiteral("00111"));
    // A scrolled-off row keeps only selectable among the listed flags, plus invisible and
    // offscreen.
    QCOMPARE(states(iface->child(0)->state()), QStringLiteral("selectable invisible offscreen"));

    // The first row now holds "c", on the screen where the row is drawn.
    const QRect firstRow = list->rowRect(0);
    const QPoint firstRowCentre = list->mapToGlobal(firstRow.center());
    // childAt takes screen coordinates, so the row's centre is mapped to global first. It must
    // find "c", not "a".
    QCOMPARE(iface->childAt(firstRowCentre.x(), firstRowCentre.y()), iface->child(2));
    QCOMPARE(iface->child(2)->rect(), QRect(list->mapToGlobal(firstRow.topLeft()), firstRow.size()));

    QTest::mouseClick(list.get(), Qt::LeftButton, {}, list->rowRect(1).center());
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(states(iface->child(3)->state()), QStringLiteral("focused selectable selected"));
    QCOMPARE(iface->focusChild(), iface->child(3));

    // A new line clears the selection and comes in below the rows shown.
    list->addItem(QStringLiteral("f"));
    QCOMPARE(iface->child(5)->text(QAccessible::Name), QStringLiteral("f"));
    // "f" comes in at index 5, below the rows shown, and the view stays on c, d and e.
    QCOMPARE(shownChildren(iface), QStringLiteral("001110"));
    // "d" now reports neither selected nor focused.
    QCOMPARE(states(iface->child(3)->state()), QStringLiteral("selectable"));

    list->clear();
    // After clear the list reports no children at all.
    QCOMPARE(iface->childCount(), 0);
}

void TestAccessibility::radioClickEvents()
{
    if (!QAccessible::isActive())
        QSKIP(NotLive);
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(control<QWidget>(w, "Pulso"), Qt::LeftButton);
    // Both buttons must report a checked change: Pulso gaining the check and Tom losing it.
    QVERIFY2(checkedChanges.contains(QStringLiteral("Pulso")), qPrintable(checkedChanges.join(u',')));
    QVERIFY2(checkedChanges.contains(QStringLiteral("Tom")), qPrintable(checkedChanges.join(u',')));
}

void TestAccessibility::statusEvents_data()
{
    // The same rows as statusAfterDial; only portOpens and lines are used here.
    statusAfterDial_data();
}

void TestAccessibility::statusEvents()
{
    if (!QAccessible::isActive())
        QSKIP(NotLive);
    QFETCH(bool, portOpens);
    QFETCH(QStringList, lines);

    if (portOpens)
        SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    const auto w = windowForDial(pty, portOpens);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QAccessibleInterface *status = accessible(control<QWidget>(*w, "Status"));
    PromptCloser closer;
    w->DiscarClick();
    QCOMPARE(closer.count(), portOpens ? 1 : 0);

    // Told as it happened: the old line went, then each new one came.
    QStringList expected{QStringLiteral("ObjectDestroyed 0 ")};
    for (int i = 0; i < lines.size(); ++i)
        expected.append(QStringLiteral("ObjectCreated %1 %2").arg(i).arg(lines.at(i)));
    // Then why the port did not open, as the failure line's description.
    if (!portOpens)
        expected.append(QStringLiteral("DescriptionChanged 0 %1").arg(dial::TextOpenFailed));
    // Compared as a whole list, so the order matters and any extra event fails the check.
    QCOMPARE(heardAbout(status), expected);
}

void TestAccessibility::listEvents()
{
    if (!QAccessible::isActive())
        QSKIP(NotLive);
    const auto list = fiveLines();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->activateWindow();
    QTRY_VERIFY(list->isActiveWindow());
    QAccessibleInterface *iface = accessible(list.get());

    list->setTopRow(2);
    // Moving the top row from 0 to 2 hides a and b and shows d and e, each at its own index. "c"
    // stays in view and sends nothing.
    QCOMPARE(heardAbout(iface), (QStringList{QStringLiteral("ObjectHide 0 a"), QStringLiteral("ObjectHide 1 b"),
                                             QStringLiteral("ObjectShow 3 d"), QStringLiteral("ObjectShow 4 e")}));

    heard.clear();
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, list->rowRect(1).center());
    // Selection, then Focus, both for "d" at index 3.
    QCOMPARE(heardAbout(iface), (QStringList{QStringLiteral("Selection 3 d"), QStringLiteral("Focus 3 d")}));

    heard.clear();
    list->addItem(QStringLiteral("f"));
    // The new line's creation is told before the old selection's removal.
    QCOMPARE(heardAbout(iface), (QStringList{QStringLiteral("ObjectCreated 5 f"),
                                             QStringLiteral("SelectionRemove 3 d")}));

    heard.clear();
    list->clear();
    // Clearing destroys the items from the last index down to 0.
    QCOMPARE(heardAbout(iface), (QStringList{QStringLiteral("ObjectDestroyed 5 "), QStringLiteral("ObjectDestroyed 4 "),
                                             QStringLiteral("ObjectDestroyed 3 "), QStringLiteral("ObjectDestroyed 2 "),
                                             QStringLiteral("ObjectDestroyed 1 "), QStringLiteral("ObjectDestroyed 0 ")}));
}

// QTEST_MAIN builds the QApplication that the widgets and accessibility interfaces need.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
