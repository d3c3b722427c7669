// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <mutex>
#include <termios.h>

namespace dial {

// The time that the writes of one dial and the drain at its close may take
// together on a port that stops taking data; an end of the program gives the
// rows still unsent as much.
inline constexpr std::chrono::milliseconds DialTimeBudget{2000};

// The port a SerialPort opened, from its claim to its give-back. The program
// holds one port at a time, and that one is reachable from every path that
// can end the program (see dial/activedial.h): its state is program-wide,
// under one lock, and this class is the only way to it. What it changes on
// the port (exclusive mode, the terminal settings) is recorded, and told to
// the keeper (dial/keeperprocess.h), before it is changed, so that whoever
// gives the port back, or the keeper once the program has died, can put it
// back.
class HeldPort final
{
public:
    class Access;
    // The port held and what was done to it, program-wide: heldport.cpp's own.
    struct State;

    HeldPort() = default;
    ~HeldPort(); // gives the port back, when it still holds it
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    // The keeper started with each port claimed from now on: its executable
    // (kuvora-portkeeper); empty: none is started.
    static void setKeeper(const QByteArray &path);

    // Claims fd, opened, judged a modem line and locked, as the program's
    // held port: from here on it is this object's, and closed as it is given
    // back. False (errno EBUSY) while the program holds a port already.
    bool claim(int fd);

    // The two changes made to the port, each recorded (and told to the
    // keeper) before it is made, and made with nothing else at the port
    // meanwhile: TIOCEXCL, and tcsetattr(changed) where saved are the
    // settings found. The keeper, when one is set, is started with the first.
    // As the system calls return; -1 with EBADF once the port has been given
    // back (by an end of the program on another thread).
    int makeExclusive();
    int changeSettings(const termios &saved, const termios &changed);

    // The port under the lock for one use (a write, a read, a drain); its
    // fd() is -1 once the port has been given back.
    Access access();
    // The port held, whoever holds it: for the ends of the program.
    static Access anyHeld();

    // Restores the port (what is still queued thrown away, the settings put
    // back, exclusive mode cleared), unlocks and closes it, and ends the
    // keeper; nothing once it has been given back. Complete and idempotent: a
    // caller that comes while another is at it returns only once the port has
    // been given back. Never from a signal handler.
    void giveBack() noexcept;

    // How the program ends a dial it cannot finish itself (a signal, the
    // display gone): when the dial command went out whole, the rows of the
    // byte table still unsent (cancel text, hang-up), within DialTimeBudget,
    // then the port given back. Only system calls; nothing of Qt's.
    static void endDial() noexcept;
    // From here on no port is claimed (claim fails with ECANCELED): for an
    // end of the program under way on another thread than the one opening
    // ports, so that nothing is taken after the port held was given back.
    static void claimNoMore() noexcept;
};

// The held port for one use: while it exists, nothing else uses the port or
// gives it back.
class HeldPort::Access final
{
public:
    Access(const Access &) = delete;
    Access &operator=(const Access &) = delete;

    int fd() const;
    // Each write of a dial is one row of its byte table, in order: what an
    // end of the program still has to send follows from these. A row that
    // did not get out whole (also one written that never left the queue)
    // ends the rows: an end of the program sends nothing more.
    void rowWritten(bool whole);
    // The rows that went out whole, in order; 0 once one did not.
    int rowsWhole() const;
    void giveBack() noexcept;

private:
    friend class HeldPort;
    // Locks, then takes the port when owner holds it (any owner: null).
    explicit Access(const HeldPort *owner);

    std::unique_lock<std::mutex> lock;
    State *held; // null: given back, or not this one's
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

// Written is not sent: a serial port queues what it cannot send yet (the
// modem holding XOFF), and closing it waits for that queue without limit.
// Waits until what was written to fd has left its queue, or until deadline.
// Returns whether it did. Only system calls.
bool drainUntil(int fd, std::chrono::steady_clock::time_point deadline) noexcept;

} // namespace dial
