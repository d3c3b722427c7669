// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The contents of UUCP lock files as minicom, cu and their kin write them.

// HDB style: the pid in ten columns and a line feed.
inline QByteArray asciiLock(pid_t pid)
{
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

// The older style: the pid as a binary int of four bytes.
inline QByteArray binaryLock(pid_t pid)
{
    const std::int32_t value = pid;
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// A pid that no process has any more.
inline pid_t deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
