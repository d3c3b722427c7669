// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace dial {

// Who holds a port that another program has claimed, as far as /proc shows it.

// The process whose flock(2) lock is on the device node (dev, ino), from
// /proc/locks, and only while it still has the node open: a lock outlives its
// locker in the descriptors it handed on, and the pid may since name another
// process. 0 when it cannot be told.
pid_t flockHolder(dev_t dev, ino_t ino);

// The processes other than this one that have the terminal rdev open; empty,
// too, where /proc shows none.
QList<pid_t> processesWithOpen(dev_t rdev);

// Whether /proc shows every process (it is mounted, and does not hide other
// users' processes).
bool procShowsEveryProcess();

// A process's command name, from /proc, where readable.
QByteArray commandName(pid_t pid);

} // namespace dial
