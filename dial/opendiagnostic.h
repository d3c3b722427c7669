// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/serialport.h"

#include <QByteArray>
#include <QString>

namespace dial {

// text with its control characters shown as "?": a name from the command line
// or a file may hold anything, and a diagnostic stays one line.
QString printableLine(QString text);

// Why a port did not open, in Portuguese, with a hint where one helps (the
// dialout group, another program such as ModemManager holding the port).
QString openFailureReason(SerialPort::OpenError error, int err);

// One line, in Portuguese, for a port that did not open: which device and
// why (see openFailureReason), and for a COM name whose device is not there,
// a pointer to "kuvora --portas".
// device is empty when portName stands for no device.
QString openFailureLine(const QString &portName, const QByteArray &device,
                        SerialPort::OpenError error, int err);

// Writes that line to standard error. The window shows only its two status
// lines; this is for whoever started the program from a terminal or a log.
void printOpenFailure(const QString &portName, const QByteArray &device,
                      SerialPort::OpenError error, int err);

} // namespace dial
