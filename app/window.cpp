// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The window's module: its one entry (front/windowstart.h).
#include "app/startup.h"
#include "front/windowstart.h"

extern "C" Q_DECL_EXPORT int kuvora_window_run(kuvora::WindowStart &window)
{
    return kuvora::runWindow(window);
}

// The name the program looks the entry up by is this one.
static_assert(sizeof(kuvora::WindowEntryName) == sizeof("kuvora_window_run"));
[[maybe_unused]] static kuvora::WindowEntry *const entryHasItsType = kuvora_window_run;
