// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/heldport.h"
#include "dial/openfailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <termios.h>

namespace dial {

// One serial port held for the length of one dial: a modem line, judged
// before it is opened, opened for reading and writing and exclusively, with
// output post-processing and echo off so the modem gets exactly the bytes
// written, and its terminal settings put back before it is closed. What the
// modem answers is read as the line discipline hands it over (the system's
// input settings stay as they are). From its claim on, the port is the
// program's held port (dial/heldport.h), and every use of it goes through
// that: whatever ends the program gives it back, and the keeper, when one is
// set, holds it as well. The program holds one port at a time: an open while
// it holds another fails (OpenError::Other, EBUSY).
class SerialPort final
{
public:
    // All the writes of one dial and the drain at its close share timeBudget
    // on a port that stops taking data.
    explicit SerialPort(std::chrono::milliseconds timeBudget = DialTimeBudget);
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    bool open(const QString &portName);
    bool isOpen() const { return port >= 0; }

    // Writes all of bytes with one write call where the port takes them,
    // waiting for room no longer than the time budget has left. Once the
    // budget is spent, writes nothing more. Returns whether every byte went out.
    bool write(QByteArrayView bytes);

    // Waits, within what is left of the time budget, until what was written
    // has left the port's queue. Returns whether it did.
    bool drain();

    // What the modem has sent, as far as it is there now: at most max bytes,
    // never waiting. Empty when nothing is there, the port is not open or the
    // line has gone.
    QByteArray readAvailable(qsizetype max);
    // Whether the line has gone while reading: the modem unplugged, the other
    // side of a pseudo-terminal closed. Nothing more will come.
    bool lineGone() const { return gone; }
    // Waits, within what is left of the time budget and at most atMost, until
    // the modem has sent something. Returns whether it has.
    bool waitForInput(std::chrono::milliseconds atMost);
    // The port's descriptor, to watch it for input (the reads go through
    // readAvailable); -1 when it is not open.
    int descriptor() const { return port; }

    // Lowers (false) or raises DTR, on a line that has modem control lines (a
    // pseudo-terminal has none). Returns whether it did.
    bool setDtr(bool on);

    // Whether the port stopped taking data: the time budget ran out in a
    // write or in a drain.
    bool stoppedTakingData() const { return stalled; }
    // The error of a write that failed otherwise; 0 when none did.
    int writeError() const { return writeErr; }

    // Lets what is queued drain within the budget, then gives the port back
    // (HeldPort::giveBack): terminal settings restored, exclusive mode
    // cleared, closed. Safe to call when not open.
    void close();

    const OpenFailure &openFailure() const { return failure; }
    OpenError openError() const { return failure.kind; }
    QByteArray devicePath() const { return path; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration budgetLeft() const;

    std::chrono::milliseconds timeBudget;
    Clock::duration spent{};
    bool stalled = false;
    bool gone = false;
    int writeErr = 0;
    HeldPort held;
    int port = -1; // held's descriptor while it is open, to watch; closed by held
    OpenFailure failure;
    QByteArray path;
};

} // namespace dial
