// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <optional>

#include <sys/types.h>

namespace dial {

// The pid in a UUCP lock file's content: ASCII decimal (HDB style, "%10d\n")
// or a binary int of exactly four bytes (the older style). 0 when neither.
pid_t uucpLockPid(QByteArrayView content);

struct UucpLock
{
    QByteArray file;
    pid_t pid = 0;
};

// A lock file "LCK..<deviceName>" left by minicom, cu and the like whose
// process still runs. Lock folders are writable by everyone: a lock file
// is read only when it is a regular file itself (no link is followed, no
// device or FIFO opened), and a folder that is another's alias (/var/lock
// is mostly /run/lock) is read once. Kuvora never writes one itself.
std::optional<UucpLock> uucpLockHolder(const QByteArray &deviceName,
                                       const QByteArrayList &folders = {"/run/lock", "/var/lock"});

// The same for a device known by several lock names (see uucpLockNames):
// the first name, in the first folder, whose lock file names a running process.
// A process that has ended but is not yet reaped (a zombie) runs no more.
std::optional<UucpLock> uucpLockHolder(const QByteArrayList &deviceNames,
                                       const QByteArrayList &folders = {"/run/lock", "/var/lock"});

// The names a device's lock file may bear, for its path with links followed:
// the last part of the path, as minicom and cu write it ("ttyS0", "7" for
// /dev/pts/7), and for a device in a folder below /dev, its path there with
// "_" for "/", as lockdev writes it ("pts_7").
QByteArrayList uucpLockNames(const QByteArray &devicePath);

} // namespace dial
