// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <QByteArrayView>

#include <chrono>
#include <mutex>
#include <termios.h>

namespace dial {

// The port a dial holds, seen from every path that can end the program: the
// dial itself, a signal (acted on by a thread of its own), exit() (Qt's end
// when the X connection breaks), the display's own thread, and what nothing
// in the program can catch (SIGKILL, the out-of-memory killer, a crash).
//
// SerialPort registers the port here as it opens it, with what it changes
// (exclusive mode, the terminal settings), so that whoever ends the program
// can put it back. One port at a time is held here; a second one open at the
// same time is looked after by its SerialPort alone.

// A keeper process, started with each dial that asks for one, holds the port
// too and puts it back when the program dies without having given it back.
// path: its executable (kuvora-portkeeper); empty: dials start no keeper.
void setPortKeeper(const QByteArray &path);

// Registers fd, opened and judged a modem line, as the held port. Returns a
// ticket for the calls below, or 0 when another port is held already.
// withKeeper: the keeper (when one is set) is started for it once it is
// claimed, just before it is made exclusive.
unsigned holdPort(int fd, bool withKeeper);

// The two changes made to the port, each recorded for whoever gives it back
// before it is made, and made with nothing else at the port meanwhile:
// TIOCEXCL, and tcsetattr(changed) where saved are the settings found. As
// the system calls return; -1 with EBADF once an end of the program has
// given the port back. With ticket 0, the plain system calls.
int makeExclusive(unsigned ticket, int fd);
int changeSettings(unsigned ticket, int fd, const termios &saved, const termios &changed);

// The held port for one write of the dial: while it exists, nothing else
// writes to the port or gives it back. fd() is -1 once the port has been
// given back (by an end of the program on another thread).
class HeldPortAccess final
{
public:
    explicit HeldPortAccess(unsigned ticket);
    HeldPortAccess(const HeldPortAccess &) = delete;
    HeldPortAccess &operator=(const HeldPortAccess &) = delete;

    int fd() const { return port; }
    // Each write of a dial is one row of its byte table, in order: what an
    // end of the program still has to send follows from these. A row that
    // did not get out whole (also one written that never left the queue)
    // ends the rows: an end of the program sends nothing more.
    void rowWritten(bool whole);

private:
    std::unique_lock<std::mutex> lock;
    int port = -1;
};

// How a timed write ended: whole, or cut by a failed write (err, its errno)
// or by the deadline (stalled: the port took no more in time).
struct TimedWrite
{
    bool whole = false;
    int err = 0;
    bool stalled = false;
};

// Writes all of bytes to a non-blocking fd, waiting while the port takes no
// more (flow control, a full buffer), until deadline. Only system calls.
TimedWrite writeUntil(int fd, QByteArrayView bytes, std::chrono::steady_clock::time_point deadline) noexcept;

// The two changes undone on an open port, and what is still queued thrown
// away: settings (when not null) put back, exclusive mode cleared (when set).
// The port stays open. Only system calls.
void restorePort(int fd, const termios *settings, bool exclusive) noexcept;

// Gives the held port back: restorePort above, then closes it and tells the
// keeper that it was given back; nothing when no port is held (or ticket,
// when not 0, is not the port held). Complete and idempotent: a caller that
// comes while another is at it returns only once the port has been given
// back. Never from a signal handler.
void giveBackHeldPort(unsigned ticket = 0) noexcept;

// How the program ends a dial it cannot finish itself (a signal, the display
// gone): when the dial command went out whole, the rows of the byte table
// still unsent (cancel text, hang-up), each given a bounded time, then
// giveBackHeldPort above. Only system calls; nothing of Qt's.
void endHeldDial() noexcept;

} // namespace dial
