// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

namespace dial {

// A small file of /proc or sysfs, read whole up to bound bytes; empty when it
// cannot be read.
QByteArray readSmallFile(const QByteArray &path, qsizetype bound = 1 << 20);

// The lines of proc's self/mountinfo (proc: where /proc is, "/proc" but for
// tests), each split into its fields; none when it cannot be read.
QList<QByteArrayList> mountInfo(const QByteArray &proc);

// Whether the /proc mounted at proc hides other users' processes (hidepid,
// subset=pid), so that it cannot say who has a device open.
bool procHidesProcesses(const QList<QByteArrayList> &mounted, const QByteArray &proc);

} // namespace dial
