// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace dial {

enum class DialMode { Tone, Pulse };

// "ATDT" or "ATDP" followed by the number, with carriage returns and line
// feeds left out so the number can neither end the command early nor start
// a second one. This is what the status list shows.
QString commandText(const QString &number, DialMode mode);

// The dial command as it goes to the modem: commandText() in Windows-1252
// (a character with no Windows-1252 byte goes out as '?'), then CR LF.
QByteArray commandBytes(const QString &number, DialMode mode);

// Sent after the user has lifted the handset: the four characters "<cr>" and
// a zero byte (not a carriage return), then "ATH" and a zero byte.
inline constexpr QByteArrayView CancelBytes{"<cr>\0", 5};
inline constexpr QByteArrayView HangUpBytes{"ATH\0", 4};

} // namespace dial
