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
// Bluetooth RFCOMM), and a pseudo-terminal slave that is no session's
// controlling terminal (a virtual modem). Everything else is refused, with
// the rule that refused it. sysfs is where sysfs is mounted.
OpenFailure judgeModemLine(const struct stat &st, const QByteArray &sysfs = QByteArrayLiteral("/sys"));

// Whether rdev is a pseudo-terminal's slave side.
bool isPseudoTerminalSlave(dev_t rdev);

// Whether the terminal device rdev is the controlling terminal of a session
// this process can see; true, too, when /proc cannot tell (not mounted, or
// mounted so that other users' processes are hidden).
bool isSessionTerminal(dev_t rdev);

} // namespace dial
