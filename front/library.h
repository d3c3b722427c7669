// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <dlfcn.h>

namespace kuvora {

// A library opened while the program runs, for what only some starts need:
// libudev for "--portas", the X and Wayland client libraries to ask whether
// a display answers (Qt's platform plugins load them anyway), the window's
// module. Closed again when it goes, unless opened with RTLD_NODELETE; its
// symbols stay its own (RTLD_LOCAL) unless flags ask for RTLD_GLOBAL.
class Library
{
public:
    explicit Library(const char *name, int flags = RTLD_LAZY | RTLD_LOCAL) : handle(::dlopen(name, flags))
    {
        if (!handle)
            failure = QString::fromLocal8Bit(::dlerror());
    }
    ~Library()
    {
        if (handle)
            ::dlclose(handle);
    }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool isLoaded() const { return handle != nullptr; }
    // Why it did not open, as the dynamic loader says it.
    QString errorString() const { return failure; }

    // Null where the library or the function is missing.
    template<typename Function>
    Function *function(const char *name) const
    {
        return handle ? reinterpret_cast<Function *>(::dlsym(handle, name)) : nullptr;
    }

private:
    void *handle;
    QString failure;
};

} // namespace kuvora
