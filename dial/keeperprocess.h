// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include <sys/types.h>
#include <termios.h>

namespace dial {

// The port keeper (kuvora-portkeeper, dial/portkeeper.cpp) seen from the
// program: started with a port, told what is done to it (the bytes of
// dial/portkeeper.h), and ended within bounds once the port is back. Only
// system calls, so that any end of the program may use it; the caller
// (dial/heldport.cpp) keeps it under its lock.
class KeeperProcess final
{
public:
    // Starts the keeper at path with port as its descriptor 3 and its line to
    // us as 4, nothing else of ours, every signal blocked, in a session and
    // process group of its own (a Ctrl+C at the terminal, a kill of the
    // program's group or session, a desktop's "force quit" of the group,
    // reach the program only), so that only the end of the line makes it
    // act. Returns 0, or the error of its start.
    int start(const char *path, int port) noexcept;
    bool started() const { return pid > 0; }

    // What was done to the port, told before it is done. A keeper that
    // stopped reading leaves the rest unsaid, never a wait.
    void tellExclusive() noexcept;
    void tellSettings(const termios &saved) noexcept;

    // Tells the keeper that the port is back and waits for it to end, within
    // bounds: one that does not end in time (stopped, or no keeper at all) is
    // killed and reaped. Returns whether it answered as a keeper does.
    bool end() noexcept;

private:
    void tell(const void *bytes, std::size_t size) noexcept;

    pid_t pid = -1;
    int line = -1;
};

} // namespace dial
