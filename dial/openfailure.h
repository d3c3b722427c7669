// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace dial {

// Why a port did not open.
enum class OpenError {
    None,
    NoSuchName,       // the name stands for no device (see devicePathForPort)
    NotFound,         // ENOENT and the like
    PermissionDenied, // EACCES / EPERM
    NotATerminal,     // a file, directory, FIFO, socket, or a device that is no terminal
    NotAModemLine,    // a terminal, but no modem line: see Refusal
    Busy,             // held by another program: see Holder
    NoProc,           // /proc is not mounted (or shows not this process): nothing can be checked
    Other,
};

// Which rule kept a terminal that is no modem line from being opened.
enum class Refusal {
    None,
    VirtualConsole,     // /dev/tty0 .. /dev/tty63
    OwnTerminal,        // /dev/tty, whichever terminal the process has
    Console,            // /dev/console
    PtyMultiplexer,     // /dev/ptmx
    SessionTerminal,    // some session's controlling terminal (a shell's, a getty's)
    KernelConsole,      // a line the kernel lists as a console (console=ttyS0)
    PidNamespace,       // a pseudo-terminal, seen from a private pid namespace
    NoSerialHardware,   // a terminal sysfs shows with no serial hardware behind it
    Unvouched,          // a device sysfs does not know (no /sys, a container)
};

// What holds a busy port.
enum class Holder {
    None,
    LockFile,  // a UUCP lock file naming a running process
    Flock,     // flock(2) by another open of the device: holderPid is the locker, where it can be told
    Exclusive, // TIOCEXCL set by another open: holderPid only where one other process has it open
};

struct OpenFailure
{
    OpenError kind = OpenError::None;
    int errnoValue = 0; // the system's errno behind it, where there is one
    Refusal refusal = Refusal::None;
    Holder holder = Holder::None;
    QByteArray lockFile;   // for Holder::LockFile
    pid_t holderPid = 0;   // the lock file's process
    QByteArray holderName; // its command name, from /proc, where readable
    int openers = 0;       // for Holder::Exclusive: the other processes seen with the port open
    pid_t keeperPid = 0;   // for Holder::Exclusive: the holder's port keeper, which has the port open too
    // For Holder::Exclusive: the open itself was refused (only root opens an
    // exclusive port, and sees who has it open); holderPid is then the owner
    // of the port's flock lock as /proc/locks names it, where there is one.
    bool openRefused = false;
    QByteArray group;      // the device's group, for PermissionDenied
    bool pseudoTerminal = false; // the device is a pseudo-terminal (a virtual modem)
};

} // namespace dial
