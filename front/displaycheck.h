// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kuvora {

// What of the environment decides the display QApplication is going to use
// (Qt is given no command-line options, so its environment alone decides).
struct DisplayEnvironment
{
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    bool waylandDisplaySet = false; // set at all, even empty: Qt then prefers Wayland
    QByteArray waylandSocket;  // WAYLAND_SOCKET, a connection handed over by a compositor
    bool defaultWaylandSocket = false; // $XDG_RUNTIME_DIR/wayland-0 is there

    static DisplayEnvironment current();
};

// Which display QApplication will certainly use, as far as the environment
// tells it before Qt is loaded.
enum class DisplayChoice {
    None,    // no display is named at all, and the platform needs one
    X11,     // Qt's xcb platform, on $DISPLAY
    Wayland, // Qt's wayland platform, on the compositor $WAYLAND_DISPLAY names
    Unsure,  // a list or another platform, a socket handed over: only QApplication can tell
};
DisplayChoice chooseDisplay(const DisplayEnvironment &environment);

// The screen a DISPLAY value names ("host:0.1" is screen 1, ":0" screen 0),
// where it is written plainly; nothing for anything else (a sign, a number
// beyond int, a protocol prefix, no colon): Qt's X plugin misreads some of
// those, and then only it can tell what it does.
std::optional<int> x11Screen(const QByteArray &display);

// Whether the X library reads DISPLAY's screen as a negative number (":0.-1",
// or one beyond int, ":0.2147483648"): Qt's X plugin then crashes instead of
// saying that the display does not open.
bool x11ScreenNegative(const QByteArray &display);

// Whether QApplication will get the X display that answered: the screen
// DISPLAY names, as the server connection read it (connectedScreen), is one
// of the server's screens.
bool x11DisplayUsable(const QByteArray &display, int connectedScreen, int serverScreens);

// True when the display that QApplication is going to use is certain
// (chooseDisplay) and answers: the X server of $DISPLAY with the screen it
// names, or the Wayland compositor, connected to and let go again without Qt
// and without taking anything from Qt (a handed-over socket is never touched).
// False when only QApplication can tell.
bool displayAnswers(const DisplayEnvironment &environment);

// The one line said when there is no display at all.
QString noDisplayLine();

// The one line said when the display named does not open, and why.
QString displayFailedLine(const QString &why);

} // namespace kuvora
