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

// The process that /proc/locks names as the owner of a flock(2) lock on the
// node (dev, ino), where that process is still there: for a user who may not
// look into other users' descriptors, and so not checked to hold the node
// open still. 0 when there is none.
pid_t flockLocker(dev_t dev, ino_t ino);

// The port keeper among processes (kuvora-portkeeper, see activedial.h),
// started by another of them: it holds the port for that one. 0 when none is.
pid_t portKeeperOf(const QList<pid_t> &processes, pid_t *program);

// The processes other than this one that have the terminal rdev open; empty,
// too, where /proc shows none.
QList<pid_t> processesWithOpen(dev_t rdev);

// Whether /proc shows every process (it is mounted, and does not hide other
// users' processes).
bool procShowsEveryProcess();

// A process's command name, from /proc, where readable.
QByteArray commandName(pid_t pid);

} // namespace dial
