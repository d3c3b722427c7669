// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/displaycheck.h"

#include <QByteArray>

#include <cstdlib>

#include <dlfcn.h>

namespace kuvora {

namespace {

// The client libraries are the ones Qt's platform plugin loads anyway; they
// are opened here only when they are needed, so the program links neither.
class Library
{
public:
    explicit Library(const char *name) : handle(::dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle)
            ::dlclose(handle);
    }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    template<typename Function>
    Function *function(const char *name) const
    {
        return handle ? reinterpret_cast<Function *>(::dlsym(handle, name)) : nullptr;
    }

private:
    void *handle;
};

bool x11Answers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const Library xcb("libxcb.so.1");
    auto *connect = xcb.function<void *(const char *, int *)>("xcb_connect");
    auto *hasError = xcb.function<int(void *)>("xcb_connection_has_error");
    auto *disconnect = xcb.function<void(void *)>("xcb_disconnect");
    if (!connect || !hasError || !disconnect)
        return false;
    void *connection = connect(nullptr, nullptr);
    const bool answers = hasError(connection) == 0;
    disconnect(connection); // also frees a connection in error
    return answers;
}

bool waylandAnswers()
{
    const Library wayland("libwayland-client.so.0");
    auto *connect = wayland.function<void *(const char *)>("wl_display_connect");
    auto *roundtrip = wayland.function<int(void *)>("wl_display_roundtrip");
    auto *disconnect = wayland.function<void(void *)>("wl_display_disconnect");
    if (!connect || !roundtrip || !disconnect)
        return false;
    void *display = connect(nullptr);
    if (!display)
        return false;
    const bool answers = roundtrip(display) >= 0;
    disconnect(display);
    return answers;
}

// The platform QApplication is going to use, as Qt 6 chooses it: QT_QPA_PLATFORM,
// else the session type, else X11.
QByteArray platformName()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen;
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    if (session.isEmpty() || session == "x11")
        return "xcb";
    return {}; // a Wayland session may still be given X11 (on GNOME): Qt decides
}

} // namespace

bool displayAnswers()
{
    const QByteArray platform = platformName();
    if (platform == "xcb")
        return x11Answers();
    if (platform == "wayland" || platform == "wayland-egl")
        return waylandAnswers();
    return false;
}

} // namespace kuvora
