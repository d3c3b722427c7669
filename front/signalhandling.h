// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kuvora {

// Every signal whose default action ends the program and that it can catch
// (TERM, INT, HUP, QUIT, USR1, USR2, ALRM, VTALRM, PROF, XCPU, XFSZ, PWR,
// SYS) is handed by its handler to one thread of its own. A dial under way
// is ended there, whatever the main thread is doing (a prompt, or a call
// that hangs): the rows of the dial still unsent (cancel text, hang-up), the
// port's settings put back, its exclusivity cleared, and it is closed. Then
// the program ends by that same signal, with its default action, so that
// whoever started it sees it killed by that signal.
//
// SIGPIPE does nothing: a write to a standard error nobody reads any more
// fails, and nothing else happens. Programs started from here get every
// signal at its default action, none blocked.
//
// The display going away ends the program without a signal: through exit()
// (X), or with _exit() from Qt's Wayland thread once it has said so; the
// dial is ended the same way before either.
//
// Call first thing in main, before any other thread exists.
void installSignalHandling();

} // namespace kuvora
