// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace dial {

enum class DialMode { Tone, Pulse };

// "ATDT" or "ATDP" followed by the number, with carriage returns and line
// feeds left out so the number can neither end the command early nor start
// a second one. This is what the status list shows.
QString commandText(const QString &number, DialMode mode);

// Windows-1252, the modem's code page: a character with no byte of its own
// (a lone surrogate, a character beyond the BMP) becomes one '?'. Our own
// table rather than the system's converter, which is costly to load.
QByteArray toWindows1252(QStringView text);
// The character that a Windows-1252 byte stands for.
char16_t fromWindows1252(std::uint8_t byte);

// The dial command as it goes to the modem: commandText() in Windows-1252
// (a character with no Windows-1252 byte goes out as '?'), then CR LF.
QByteArray commandBytes(const QString &number, DialMode mode);

// Sent after the user has lifted the handset: the four characters "<cr>" and
// a zero byte (not a carriage return), then "ATH" and a zero byte.
inline constexpr QByteArrayView CancelBytes{"<cr>\0", 5};
inline constexpr QByteArrayView HangUpBytes{"ATH\0", 4};

} // namespace dial
