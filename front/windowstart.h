// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialprocedure.h"
#include "front/optionscan.h"

#include <optional>

namespace kuvora {

// What the program hands its window once the front has done its part: the
// command line as main got it (for QApplication, which is given the
// program's name only), the start values, and an auto-dial already under
// way, if the front could start it.
struct WindowStart
{
    int argc = 0;
    char **argv = nullptr;
    principal::StartValues start;
    std::optional<dial::StartedDial> startedDial;
};

// The window lives in a module of its own (kuvora-window.so), loaded only
// once the front is done, so that nothing of Qt's GUI libraries is loaded
// before an auto-dial's command has gone out, or at all for "--help",
// "--version" and "--portas". The module uses the serial layer, the signal
// handling and Qt Core of the program that loaded it: one held port in the
// process, seen by the signal thread and by the window alike.
//
// The module's one entry, with C linkage: brings up the application and the
// window, runs until it closes, and returns the program's status.
using WindowEntry = int(WindowStart &);
inline constexpr char WindowEntryName[] = "kuvora_window_run";

} // namespace kuvora
