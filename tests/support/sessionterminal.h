// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

// A shell's terminal: a child process in a session of its own, whose
// controlling terminal the given terminal becomes. Ended with the object.
class SessionOnTerminal final
{
public:
    explicit SessionOnTerminal(const QString &terminal);
    ~SessionOnTerminal();
    SessionOnTerminal(const SessionOnTerminal &) = delete;
    SessionOnTerminal &operator=(const SessionOnTerminal &) = delete;
    bool isValid() const { return valid; }

private:
    pid_t child = -1;
    bool valid = false;
};
