// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// What the modem receives after the user has closed the prompt: the cancel
// text and the hang-up command, each ended by a NUL byte.
inline const QByteArray CancelAndHangUp("<cr>\0ATH\0", 9);

// The bytes of one whole dial with this dial command ("ATDT5551234").
inline QByteArray oneDial(const QByteArray &command)
{
    return command + "\r\n" + CancelAndHangUp;
}
