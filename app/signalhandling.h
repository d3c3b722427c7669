// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kuvora {

// SIGTERM, SIGINT, SIGHUP and SIGQUIT. Outside a dial they end the program at
// once, as their default action does. During a dial they end the dial as if
// its prompt had been closed (cancel text, hang-up, the port's settings put
// back and its exclusivity cleared), and then the program ends by the same
// signal, with its default action, so that whoever started it sees it killed
// by that signal. Needs the application object; call once, before any dial.
void installSignalHandling();

} // namespace kuvora
