// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/openfailure.h"

#include <QByteArray>
#include <QString>

namespace dial {

// The system's text for an error number, in Portuguese: the C library's
// translations need a Portuguese locale that may not be installed, so the
// program keeps its own for the errors its diagnostics can meet, and names
// any other by its symbol and number.
QString systemErrorText(int err);

// Why a port did not open, in Portuguese: what was seen (the rule that
// refused it, the lock file or the process that holds it), with a hint only
// where it fits (the dialout group for a device of that group, ModemManager
// for a modem line held exclusively).
QString openFailureReason(const OpenFailure &why);

// One line, in Portuguese, for a port that did not open: which device and
// why (see openFailureReason), and for a COM name whose device is not there,
// a pointer to "kuvora --portas".
// device is empty when portName stands for no device.
QString openFailureLine(const QString &portName, const QByteArray &device, const OpenFailure &why);

// One line for a port that stopped taking data during a dial.
QString stallLine(const QByteArray &device);

// Why a dial command did not reach the port (see DialView::dialNotSent): the
// port stopped taking data (err 0) or the system's error for the write.
QString dialNotSentReason(int err);
// One line for a dial command that did not reach the port: which device,
// why, and that no dial was made.
QString dialNotSentLine(const QByteArray &device, int err);

// One line for a dial that goes without its port keeper (see activedial.h):
// the keeper at path could not be started (err, the error of its start), or
// started but did not answer as a keeper (err 0), and what that means.
QString noKeeperLine(const QByteArray &path, int err);

// Write those lines to standard error. The window shows only its status
// lines; this is for whoever started the program from a terminal or a log.
void printOpenFailure(const QString &portName, const QByteArray &device, const OpenFailure &why);
void printStall(const QByteArray &device);
void printDialNotSent(const QByteArray &device, int err);

} // namespace dial
