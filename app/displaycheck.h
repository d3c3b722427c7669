// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kuvora {

// True when the display that QApplication is going to use answers: the X
// server of $DISPLAY, or the Wayland compositor, whichever Qt's platform
// choice names, connected to and let go again without Qt. False when that
// choice is not plainly one of the two (a list, another platform) or the
// display does not answer: then only QApplication can tell. (Qt is given no
// command-line options, so its environment alone decides.)
bool displayAnswers();

} // namespace kuvora
