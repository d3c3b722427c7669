// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Which display QApplication will certainly use, told from the environment
// before Qt is loaded: an auto-dial goes out before QApplication only there,
// and with no display at all the program says so instead of starting.
#include "front/displaycheck.h"

#include <QTest>

using kuvora::DisplayChoice;
using kuvora::DisplayEnvironment;

Q_DECLARE_METATYPE(DisplayEnvironment)

class TestDisplayChoice final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks chooseDisplay's verdict for each environment row.
    void choice_data();
    void choice();
    // Checks x11DisplayUsable against a DISPLAY string, the screen the X library read from it and
    // the server's screen count.
    void x11Display_data();
    void x11Display();
    // Checks x11ScreenNegative on DISPLAY strings alone.
    void x11ScreenNegative_data();
    void x11ScreenNegative();
};

namespace {

// An environment from NAME=VALUE words; a word without "=" sets nothing but
// marks the default Wayland socket as there ("wayland-0").
DisplayEnvironment environment(const QList<QByteArray> &words)
{
    // Fields not named in the words keep DisplayEnvironment's defaults.
    DisplayEnvironment e;
    for (const QByteArray &word : words) {
        // Matched before splitting, since this word has no '=' to split on.
        if (word == "wayland-0") {
            e.defaultWaylandSocket = true;
            continue;
        }
        // The name is everything before the first '=' and the value everything after, so
        // "DISPLAY=" gives DISPLAY an empty value.
        const qsizetype equals = word.indexOf('=');
        const QByteArray name = word.left(equals);
        const QByteArray value = word.mid(equals + 1);
        // Any other name stops the run with qFatal, so a misspelt variable in a row cannot pass
        // unnoticed. WAYLAND_DISPLAY alone also records that it was set, which keeps "set but
        // empty" apart from unset.
        if (name == "QT_QPA_PLATFORM")
            e.qpaPlatform = value;
        else if (name == "XDG_SESSION_TYPE")
            e.sessionType = value;
        else if (name == "DISPLAY")
            e.display = value;
        else if (name == "WAYLAND_DISPLAY")
            e.waylandDisplay = value, e.waylandDisplaySet = true;
        else if (name == "WAYLAND_SOCKET")
            e.waylandSocket = value;
        else
            qFatal("unknown variable %s", name.constData());
    }
    return e;
}

} // namespace

// Each row lists the words for environment() and the verdict: None, Unsure (only QApplication can
// tell), X11 or Wayland.
void TestDisplayChoice::choice_data()
{
    QTest::addColumn<QList<QByteArray>>("variables");
    QTest::addColumn<DisplayChoice>("expected");

    using V = QList<QByteArray>;
    using C = DisplayChoice;
    // Nothing named: the program says so and does not start.
    QTest::newRow("nothing") << V{} << C::None;
    // An empty DISPLAY counts as no display.
    QTest::newRow("DISPLAY empty") << V{"DISPLAY="} << C::None;
    QTest::newRow("both empty") << V{"DISPLAY=", "WAYLAND_DISPLAY="} << C::None;
    // A platform forced to xcb looks only at DISPLAY, so the Wayland display named here does not
    // help.
    QTest::newRow("xcb, no DISPLAY") << V{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-1"} << C::None;
    QTest::newRow("wayland, WAYLAND_DISPLAY empty") << V{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=", "DISPLAY=:0"}
                                                    << C::None;
    // A ';'-separated list whose entries all lack their display gives None.
    QTest::newRow("a list, nothing for it") << V{"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY="} << C::None;
    // The session type alone names no display.
    QTest::newRow("x11 session, nothing named") << V{"XDG_SESSION_TYPE=x11"} << C::None;
    // Platforms that need no display.
    QTest::newRow("offscreen") << V{"QT_QPA_PLATFORM=offscreen"} << C::Unsure;
    // offscreen anywhere in a list makes the result Unsure.
    QTest::newRow("a list with offscreen") << V{"QT_QPA_PLATFORM=xcb;offscreen"} << C::Unsure;
    // X11, certain.
    QTest::newRow("DISPLAY alone") << V{"DISPLAY=:0"} << C::X11;
    QTest::newRow("DISPLAY, x11 session") << V{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << C::X11;
    // A session type other than wayland leaves a DISPLAY-only environment certain.
    QTest::newRow("DISPLAY, tty session") << V{"DISPLAY=:0", "XDG_SESSION_TYPE=tty"} << C::X11;
    QTest::newRow("xcb") << V{"QT_QPA_PLATFORM=xcb", "DISPLAY=:0.1"} << C::X11;
    // An explicit xcb wins over every Wayland hint present.
    QTest::newRow("xcb on a Wayland desktop") << V{"QT_QPA_PLATFORM=xcb", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0",
                                                   "XDG_SESSION_TYPE=wayland"}
                                              << C::X11;
    // Wayland, certain.
    QTest::newRow("wayland") << V{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-1"} << C::Wayland;
    QTest::newRow("wayland-egl") << V{"QT_QPA_PLATFORM=wayland-egl", "WAYLAND_DISPLAY=/run/w"} << C::Wayland;
    // With no WAYLAND_DISPLAY, the default socket being there is enough; the next row, without it,
    // gives None.
    QTest::newRow("wayland, the default socket") << V{"QT_QPA_PLATFORM=wayland", "wayland-0"} << C::Wayland;
    QTest::newRow("wayland, no socket at all") << V{"QT_QPA_PLATFORM=wayland"} << C::None;
    // Only QApplication can tell.
    QTest::newRow("a handed-over socket") << V{"QT_QPA_PLATFORM=wayland", "WAYLAND_SOCKET=5"} << C::Unsure;
    QTest::newRow("a handed-over socket and a name") << V{"QT_QPA_PLATFORM=wayland", "WAYLAND_SOCKET=5",
                                                          "WAYLAND_DISPLAY=wayland-0"}
                                                     << C::Unsure;
    // Qt takes X11 here: the socket is left alone.
    QTest::newRow("a handed-over socket, no platform") << V{"WAYLAND_SOCKET=5", "DISPLAY=:0"} << C::X11;
    // With no platform named, any Wayland hint beside DISPLAY makes X11 uncertain, even a
    // WAYLAND_DISPLAY that is set but empty.
    QTest::newRow("DISPLAY and WAYLAND_DISPLAY") << V{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << C::Unsure;
    QTest::newRow("DISPLAY, WAYLAND_DISPLAY set empty") << V{"DISPLAY=:0", "WAYLAND_DISPLAY="} << C::Unsure;
    QTest::newRow("DISPLAY, wayland session") << V{"DISPLAY=:0", "XDG_SESSION_TYPE=wayland"} << C::Unsure;
    QTest::newRow("WAYLAND_DISPLAY, no platform") << V{"WAYLAND_DISPLAY=wayland-0"} << C::Unsure;
    QTest::newRow("a list") << V{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"}
                            << C::Unsure;
    // A platform with ':' arguments is not taken as plain xcb.
    QTest::newRow("xcb with arguments") << V{"QT_QPA_PLATFORM=xcb:foo", "DISPLAY=:0"} << C::Unsure;
    QTest::newRow("another platform") << V{"QT_QPA_PLATFORM=vnc", "DISPLAY=:0"} << C::Unsure;
}

void TestDisplayChoice::choice()
{
    QFETCH(QList<QByteArray>, variables);
    QFETCH(DisplayChoice, expected);
    // The words are turned into an environment first, so each row tests only chooseDisplay.
    QCOMPARE(kuvora::chooseDisplay(environment(variables)), expected);
}

// The rows accept a DISPLAY of an optional host, ':', a decimal display number and optionally '.'
// with a decimal screen, when the library read the same screen and the server has it.
void TestDisplayChoice::x11Display_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<int>("connectedScreen"); // as the X library read DISPLAY
    QTest::addColumn<int>("serverScreens");
    QTest::addColumn<bool>("usable");

    QTest::newRow(":0") << QByteArray(":0") << 0 << 1 << true;
    QTest::newRow(":0.0") << QByteArray(":0.0") << 0 << 1 << true;
    QTest::newRow("host:10.0") << QByteArray("localhost:10.0") << 0 << 1 << true;
    // Screen 1 is usable on a server with two screens (0 and 1) but not on one with a single
    // screen.
    QTest::newRow("a screen the server has") << QByteArray(":0.1") << 1 << 2 << true;
    QTest::newRow("a screen the server has not") << QByteArray(":0.1") << 1 << 1 << false;
    QTest::newRow("a screen far beyond") << QByteArray(":0.7") << 7 << 1 << false;
    QTest::newRow("a negative screen") << QByteArray(":0.-1") << -1 << 1 << false;
    // The library's read is given as INT_MIN, the 32-bit wrap of 2147483648; the row is rejected.
    QTest::newRow("a screen beyond int") << QByteArray(":0.2147483648") << int(INT_MIN) << 1 << false;
    // The library read 0 here, yet the row is rejected, so the string's own screen number is
    // checked, not only the library's.
    QTest::newRow("a screen far beyond int") << QByteArray(":0.99999999999") << 0 << 1 << false;
    // An explicit sign is rejected even though the value is 0.
    QTest::newRow("a sign") << QByteArray(":0.+0") << 0 << 1 << false;
    QTest::newRow("no screen after the dot") << QByteArray(":0.") << 0 << 1 << false;
    QTest::newRow("no number") << QByteArray(":") << 0 << 1 << false;
    QTest::newRow("no colon") << QByteArray("0") << 0 << 1 << false;
    QTest::newRow("letters") << QByteArray(":0x1") << 0 << 1 << false;
    QTest::newRow("a protocol") << QByteArray("unix/:0") << 0 << 1 << false;
    // The string names screen 0 while the library read 1; that disagreement alone makes it
    // unusable.
    QTest::newRow("read otherwise by the library") << QByteArray(":0.0") << 1 << 2 << false;
}

void TestDisplayChoice::x11Display()
{
    QFETCH(QByteArray, display);
    QFETCH(int, connectedScreen);
    QFETCH(int, serverScreens);
    QFETCH(bool, usable);
    QCOMPARE(kuvora::x11DisplayUsable(display, connectedScreen, serverScreens), usable);
}

// Qt's X plugin crashes on a screen the X library reads as negative; the
// program says that display does not open instead.
void TestDisplayChoice::x11ScreenNegative_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("negative");

    QTest::newRow(":0") << QByteArray(":0") << false;
    QTest::newRow(":0.1") << QByteArray(":0.1") << false;
    // A dot in the host name is not taken as the screen separator; only one after the ':' is.
    QTest::newRow("a dotted host") << QByteArray("host.example:0") << false;
    QTest::newRow("a dotted host and a screen") << QByteArray("host.example:0.3") << false;
    // The library takes "+0" as screen 0, which is not negative.
    QTest::newRow("a sign the library takes") << QByteArray(":0.+0") << false;
    // 2147483647 is the largest int and stays positive; one more wraps negative, as does
    // 4294967295.
    QTest::newRow("the last int") << QByteArray(":0.2147483647") << false;
    // An empty or non-numeric screen is not reported as negative.
    QTest::newRow("no screen after the dot") << QByteArray(":0.") << false;
    QTest::newRow("letters") << QByteArray(":0.x") << false;
    QTest::newRow("a negative screen") << QByteArray(":0.-1") << true;
    QTest::newRow("beyond int") << QByteArray(":0.2147483648") << true;
    QTest::newRow("far beyond int, wrapped negative") << QByteArray(":0.4294967295") << true;
}

void TestDisplayChoice::x11ScreenNegative()
{
    QFETCH(QByteArray, display);
    QFETCH(bool, negative);
    QCOMPARE(kuvora::x11ScreenNegative(display), negative);
}

// No QApplication is created, as the checks here read only their arguments.
QTEST_GUILESS_MAIN(TestDisplayChoice)
#include "tst_displaychoice.moc"
