// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/openfailure.h"

#include <QByteArray>

#include <sys/stat.h>

namespace dial {

// Whether the node that st describes (as fstat shows it, links followed) is a
// modem line that a dial may open, judged before it is opened and failing
// closed. Accepted: a character device that sysfs shows as a terminal with
// hardware behind it (a "device" link: UARTs, USB serial, CDC-ACM modems,
// Bluetooth RFCOMM) that is neither a console of the kernel nor a session's
// controlling terminal (a getty's line), and a pseudo-terminal slave that is
// no session's controlling terminal (a virtual modem), where /proc can show
// every session that could have it. Everything else is refused, with the
// rule that refused it. sysfs and proc are where sysfs and /proc are mounted.
OpenFailure judgeModemLine(const struct stat &st, const QByteArray &sysfs = QByteArrayLiteral("/sys"),
                           const QByteArray &proc = QByteArrayLiteral("/proc"));

// Why every pseudo-terminal is refused here, whatever its number and whoever
// has it: /proc missing or not showing this process (OpenError::NoProc), a
// private pid namespace (Refusal::PidNamespace), or a /proc that hides other
// users' processes (Refusal::SessionTerminal): no session outside what /proc
// shows can be ruled out. OpenError::None where a pseudo-terminal that is no
// session's terminal may be opened. judgeModemLine asks this first.
OpenFailure pseudoTerminalsRefused(const QByteArray &proc = QByteArrayLiteral("/proc"));

// Whether rdev is a pseudo-terminal's slave side.
bool isPseudoTerminalSlave(dev_t rdev);

} // namespace dial
