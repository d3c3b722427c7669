// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

namespace dial {

// The dial under way, seen from the paths that end the program from outside
// it: a signal, or the display going away while the prompt is up.

// Whether a dial is under way, from before its open to after its close.
// Async-signal-safe.
bool dialUnderWay() noexcept;

// Asks the dial under way to end as if its prompt had been closed: a prompt
// not yet shown is skipped; one that is up must be closed by the caller.
// Async-signal-safe.
void requestDialEnd() noexcept;
bool dialEndRequested() noexcept;

// Called once a dial whose end was requested has ended, its port released.
void setDialEndedHook(void (*hook)());

// Marks one dial under way for its lifetime.
class DialUnderWay final
{
public:
    DialUnderWay() noexcept;
    ~DialUnderWay();
    DialUnderWay(const DialUnderWay &) = delete;
    DialUnderWay &operator=(const DialUnderWay &) = delete;
};

// The port a dial holds, with the settings to put back. SerialPort keeps it
// here while open, so that an exit that never returns to the dial still
// releases it: exit() (Qt's end when the X connection breaks), through a hook
// registered the first time with atexit; and the ends that run no hooks,
// through releaseHeldPort() called by whoever sees them coming.
void holdPort(int fd, const termios &saved);
void letGoOfPort() noexcept;

// Puts the held port's settings back, clears its exclusivity and closes it;
// nothing when no port is held. Async-signal-safe.
void releaseHeldPort() noexcept;

} // namespace dial
