// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "front/displaycheck.h"

#include "front/library.h"

#include <QByteArrayList>

#include <climits>
#include <cstdlib>

#include <unistd.h>

namespace kuvora {

namespace {

bool x11Answers(const QByteArray &display)
{
    // libxcb is loaded only for this check. If it or any of the five functions is missing, the
    // answer is false, as for a display that does not answer.
    const Library xcb("libxcb.so.1");
    auto *connect = xcb.function<void *(const char *, int *)>("xcb_connect");
    auto *hasError = xcb.function<int(void *)>("xcb_connection_has_error");
    auto *setup = xcb.function<const void *(void *)>("xcb_get_setup");
    auto *screens = xcb.function<int(const void *)>("xcb_setup_roots_length");
    auto *disconnect = xcb.function<void(void *)>("xcb_disconnect");
    if (!connect || !hasError || !setup || !screens || !disconnect)
        return false;
    int screen = -1;
    // xcb_connect writes the screen that it read from the display name into screen.
    void *connection = connect(display.constData(), &screen);
    bool usable = false;
    // Usable only when the connection has no error, the server sent its setup, and the screen
    // named lies within the server's screen count.
    if (hasError(connection) == 0) {
        if (const void *server = setup(connection))
            usable = x11DisplayUsable(display, screen, screens(server));
    }
    disconnect(connection); // also frees a connection in error
    return usable;
}

bool waylandAnswers(const QByteArray &name)
{
    const Library wayland("libwayland-client.so.0");
    auto *connect = wayland.function<void *(const char *)>("wl_display_connect");
    auto *roundtrip = wayland.function<int(void *)>("wl_display_roundtrip");
    auto *disconnect = wayland.function<void(void *)>("wl_display_disconnect");
    if (!connect || !roundtrip || !disconnect)
        return false;
    // An empty name passes null, so the client library picks its own default.
    void *display = connect(name.isEmpty() ? nullptr : name.constData());
    if (!display)
        return false;
    // A roundtrip that does not fail means the compositor replied.
    const bool answers = roundtrip(display) >= 0;
    disconnect(display);
    return answers;
}

bool isXcb(const QByteArray &entry)
{
    // Only "xcb" or "xcb:" followed by options counts as xcb, so "xcbx" is another platform.
    return entry == "xcb" || entry.startsWith("xcb:");
}

bool isWayland(const QByteArray &entry)
{
    // Any entry that begins with "wayland" counts, "wayland-egl" included.
    return entry.startsWith("wayland");
}

// Whether the environment names a display for one of Qt's platforms.
bool namesX11(const DisplayEnvironment &e)
{
    return !e.display.isEmpty();
}

bool namesWayland(const DisplayEnvironment &e)
{
    // With WAYLAND_DISPLAY unset the client library takes wayland-0.
    return !e.waylandSocket.isEmpty() || !e.waylandDisplay.isEmpty() || (!e.waylandDisplaySet && e.defaultWaylandSocket);
}

} // namespace

DisplayEnvironment DisplayEnvironment::current()
{
    DisplayEnvironment e;
    e.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    e.sessionType = qgetenv("XDG_SESSION_TYPE");
    e.display = qgetenv("DISPLAY");
    e.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    // Set but empty is distinct from unset, and chooseDisplay treats the two differently.
    e.waylandDisplaySet = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    e.waylandSocket = qgetenv("WAYLAND_SOCKET");
    if (!e.waylandDisplaySet) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // Looked for only when WAYLAND_DISPLAY is unset. access with F_OK checks only that the
        // path exists.
        e.defaultWaylandSocket = !runtime.isEmpty() && ::access((runtime + "/wayland-0").constData(), F_OK) == 0;
    }
    return e;
}

DisplayChoice chooseDisplay(const DisplayEnvironment &e)
{
    if (e.qpaPlatform.isEmpty()) {
        // Qt's default is X11, but where Wayland is named it prefers Wayland
        // (Qt 6.8), or not (Qt 6.4, and on GNOME): not certain.
        if (!namesX11(e) && !namesWayland(e))
            return DisplayChoice::None;
        // DISPLAY=":0" with no Wayland variable gives X11. Adding WAYLAND_DISPLAY, even empty,
        // gives Unsure.
        if (e.waylandDisplaySet || e.sessionType == "wayland")
            return DisplayChoice::Unsure;
        // Reached with WAYLAND_DISPLAY unset and a session type other than wayland. If only the
        // default socket names Wayland, the answer is Unsure.
        return namesX11(e) ? DisplayChoice::X11 : DisplayChoice::Unsure;
    }
    // A list is tried in order; it needs a display when every entry does.
    bool needsDisplay = true;
    bool named = false;
    // "xcb;offscreen" has an entry that needs no display, so it never gives None. "wayland;xcb"
    // with neither display named gives None.
    for (const QByteArray &entry : e.qpaPlatform.split(';')) {
        if (isXcb(entry))
            named = named || namesX11(e);
        else if (isWayland(entry))
            named = named || namesWayland(e);
        else
            needsDisplay = false;
    }
    if (needsDisplay && !named)
        return DisplayChoice::None;
    // Only a bare "xcb" is certain. "xcb:" with options, or a list, gives Unsure.
    if (e.qpaPlatform == "xcb")
        return DisplayChoice::X11;
    // A socket handed over is Qt's alone: connecting takes it from the environment.
    if ((e.qpaPlatform == "wayland" || e.qpaPlatform == "wayland-egl") && e.waylandSocket.isEmpty())
        return DisplayChoice::Wayland;
    return DisplayChoice::Unsure;
}

std::optional<int> x11Screen(const QByteArray &display)
{
    // [host]:display[.screen], digits only.
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArray host = display.left(colon);
    if (host.contains(':') || host.contains('/'))
        return std::nullopt;
    const QByteArray rest = display.mid(colon + 1);
    const qsizetype dot = rest.indexOf('.');
    const QByteArray number = dot < 0 ? rest : rest.left(dot);
    const QByteArray screen = dot < 0 ? QByteArray("0") : rest.mid(dot + 1);
    const auto digits = [](const QByteArray &text) {
        // At most 10 digits keeps toLongLong from overflowing, and the INT_MAX check below then
        // refuses "2147483648".
        if (text.isEmpty() || text.size() > 10)
            return false;
        for (char c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        return true;
    };
    if (!digits(number) || !digits(screen))
        return std::nullopt;
    const qlonglong value = screen.toLongLong();
    if (value > INT_MAX)
        return std::nullopt;
    return int(value);
}

bool x11ScreenNegative(const QByteArray &display)
{
    // As the X library reads [host]:display.screen: the screen with strtoul(),
    // kept in an int.
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    // The dot is looked for only after the colon, so dots in the host are passed over.
    const qsizetype dot = display.indexOf('.', colon + 1);
    if (dot < 0)
        return false;
    const QByteArray screen = display.mid(dot + 1);
    char *end = nullptr;
    const unsigned long value = std::strtoul(screen.constData(), &end, 10);
    // At least one character must be read, and the whole rest of the string. strtoul negates a
    // leading '-', so "-1" becomes ULONG_MAX and converts to int as -1, and "2147483648" becomes
    // INT_MIN.
    return end != screen.constData() && *end == '\0' && int(value) < 0;
}

bool x11DisplayUsable(const QByteArray &display, int connectedScreen, int serverScreens)
{
    const std::optional<int> screen = x11Screen(display);
    // ":0.1" on a server with one screen gives 1 < 1, which is false.
    return screen && *screen == connectedScreen && connectedScreen < serverScreens;
}

bool displayAnswers(const DisplayEnvironment &environment)
{
    // Only a certain choice is probed. None and Unsure give false without connecting.
    switch (chooseDisplay(environment)) {
    case DisplayChoice::X11:
        return x11Answers(environment.display);
    case DisplayChoice::Wayland:
        return waylandAnswers(environment.waylandDisplay);
    case DisplayChoice::None:
    case DisplayChoice::Unsure:
        break;
    }
    return false;
}

QString noDisplayLine()
{
    return QStringLiteral("kuvora: o Kuvora mostra uma janela e precisa de uma sessão gráfica, mas nem DISPLAY "
                             "nem WAYLAND_DISPLAY está definida (rode-o na área de trabalho, ou defina DISPLAY, "
                             "como DISPLAY=:0)");
}

QString displayFailedLine(const QString &why)
{
    // The names come from the running process's environment, not from a DisplayEnvironment.
    const QString named = QStringLiteral("DISPLAY=%1, WAYLAND_DISPLAY=%2")
                              .arg(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QStringLiteral("kuvora: não foi possível abrir a sessão gráfica (%1): %2").arg(named, why);
}

} // namespace kuvora
