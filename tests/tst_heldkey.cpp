// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// A held key stays one press until it really comes up, in each of the ways
// the window system reports its repeats, however far Qt has read ahead.
#include "principal/heldkey.h"

#include <QKeyEvent>
#include <QTest>

#include <memory>

#include <xcb/xcb.h>

using namespace principal;

class TestHeldKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void repeatsBelongToThePress_data();
    void repeatsBelongToThePress();
};

namespace {

constexpr quint32 ReturnScanCode = 36;
constexpr quint32 OtherScanCode = 38;

// One step: "p" press or "r" release of Return ("p:a", "r:a" of A), "@" and
// its time. Upper case: Qt flags it as a repeat. A trailing "!": Qt drops it
// (it went to a window that a modal box blocks), so only the X server's own
// event shows it.
struct Step
{
    bool press;
    bool flagged;
    bool other;
    bool dropped;
    quint64 time;
};

Step parse(const QString &text)
{
    const QChar kind = text.at(0);
    return {kind.toLower() == QLatin1Char('p'), kind.isUpper(), text.contains(QLatin1String(":a")),
            text.endsWith(QLatin1Char('!')),
            text.section(QLatin1Char('@'), 1).remove(QLatin1Char('!')).toULongLong()};
}

std::unique_ptr<QKeyEvent> qtEvent(const Step &s, bool onX)
{
    auto event = std::make_unique<QKeyEvent>(s.press ? QEvent::KeyPress : QEvent::KeyRelease,
                                             s.other ? Qt::Key_A : Qt::Key_Return, Qt::NoModifier,
                                             onX ? (s.other ? OtherScanCode : ReturnScanCode) : 0, 0, 0,
                                             s.other ? QStringLiteral("a") : QStringLiteral("\r"), s.flagged);
    event->setTimestamp(s.time);
    return event;
}

bool readNatively(HeldKey &held, const Step &s)
{
    xcb_key_press_event_t event{}; // a release has the same layout
    event.response_type = s.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = s.other ? OtherScanCode : ReturnScanCode;
    event.time = xcb_timestamp_t(s.time);
    return held.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
}

} // namespace

void TestHeldKey::repeatsBelongToThePress_data()
{
    QTest::addColumn<bool>("onX");          // the X server's events come through natively
    QTest::addColumn<QString>("events");    // the first is the press that is held
    QTest::addColumn<QString>("swallowed"); // per event that Qt hands on after it: 1 or 0

    QTest::newRow("repeats as release and press pairs, then the real release and a press")
        << true << "p@1000 r@1660 p@1660 r@1700 p@1700 r@2500 p@4000" << "111110";
    QTest::newRow("pairs that Qt recognised") << true << "p@1000 R@1660 P@1660 r@2000 p@3000" << "1110";
    // The release of the press that closed a box went to another program's
    // window: the next press is the user's, not a repeat.
    QTest::newRow("a release never read, then a press") << true << "p@1000 p@1600" << "0";
    QTest::newRow("a quick second press is fresh") << true << "p@1000 r@1080 p@1200" << "10";
    QTest::newRow("the release went to a blocked window")
        << true << "p@1000 r@1020! p@1600" << "0";
    QTest::newRow("repeats to a blocked window, a release to the prompt")
        << true << "p@1000 r@1660! p@1660! r@1700 p@2400" << "10";
    QTest::newRow("after a long silence a press is fresh, lost release or not")
        << true << "p@1000 p@9000 p@9040" << "00";
    QTest::newRow("other keys pass, the hold stays")
        << true << "p@1000 p:a@1300 r:a@1350 r@1700 p@1700" << "0011";
    QTest::newRow("elsewhere: repeats flagged by Qt") << false << "p@1000 P@1660 P@1700 r@2000 p@3000" << "1110";
    QTest::newRow("elsewhere: an unflagged press is fresh") << false << "p@1000 p@1300 p@1400" << "00";
    QTest::newRow("made up, with no time: only the flag marks a repeat")
        << false << "p@0 P@0 r@0 p@0" << "110";
}

void TestHeldKey::repeatsBelongToThePress()
{
    QFETCH(bool, onX);
    QFETCH(QString, events);
    QFETCH(QString, swallowed);

    QList<Step> steps;
    for (const QString &text : events.split(QLatin1Char(' ')))
        steps.append(parse(text));

    // Qt reads the server's events one by one, or all of them before it
    // hands on the first: the same answers either way.
    for (const bool readAhead : {false, true}) {
        HeldKey held;
        if (onX && readAhead) {
            for (const Step &s : std::as_const(steps))
                QVERIFY(!readNatively(held, s));
        }
        QString got;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step &s = steps.at(i);
            if (onX && !readAhead)
                QVERIFY(!readNatively(held, s));
            if (s.dropped)
                continue;
            const auto event = qtEvent(s, onX);
            if (i == 0)
                held.hold(*event);
            else
                got += held.belongsToHold(*event) ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(got, swallowed);
    }
}

QTEST_GUILESS_MAIN(TestHeldKey)
#include "tst_heldkey.moc"
