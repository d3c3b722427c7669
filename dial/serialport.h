// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/filedescriptor.h"
#include "dial/openfailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <optional>
#include <termios.h>

namespace dial {

// One serial port held for the length of one dial: a modem line, judged
// before it is opened, opened write-only and exclusively, with output
// post-processing and echo off so the modem gets exactly the bytes written,
// and its terminal settings put back before it is closed.
class SerialPort final
{
public:
    // All the writes of one dial and the drain at its close share this
    // much time on a port that stops taking data.
    static constexpr std::chrono::milliseconds DefaultTimeBudget{2000};

    // withKeeper: a keeper process holds the port as well while it is open,
    // and gives it back should the program die holding it (see activedial.h).
    explicit SerialPort(std::chrono::milliseconds timeBudget = DefaultTimeBudget, bool withKeeper = false);
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    bool open(const QString &portName);
    bool isOpen() const { return bool(port); }

    // Writes all of bytes with one write call where the port takes them,
    // waiting for room no longer than the time budget has left. Once the
    // budget is spent, writes nothing more. Returns whether every byte went out.
    bool write(QByteArrayView bytes);

    // Waits, within what is left of the time budget, until what was written
    // has left the port's queue. Returns whether it did.
    bool drain();

    // Whether the port stopped taking data: the time budget ran out in a
    // write or in a drain.
    bool stoppedTakingData() const { return stalled; }
    // The error of a write that failed otherwise; 0 when none did.
    int writeError() const { return writeErr; }

    // Lets what is queued drain within the budget, then gives the port back:
    // terminal settings restored, exclusive mode cleared, closed (through
    // giveBackHeldPort when it is the held port). Safe to call when not open.
    void close();

    const OpenFailure &openFailure() const { return failure; }
    OpenError openError() const { return failure.kind; }
    QByteArray devicePath() const { return path; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration budgetLeft() const;
    bool writeTo(int fd, QByteArrayView bytes);
    bool drainOn(int fd);

    std::chrono::milliseconds timeBudget;
    Clock::duration spent{};
    bool withKeeper;
    bool stalled = false;
    int writeErr = 0;
    unsigned ticket = 0; // the port as held in activedial.h, 0 when not there
    FileDescriptor port;
    std::optional<termios> savedSettings;
    OpenFailure failure;
    QByteArray path;
};

} // namespace dial
