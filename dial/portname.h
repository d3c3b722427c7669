// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace dial {

// The device a port name stands for: "COM1" (any letter case) is /dev/ttyS0,
// "COMn" is /dev/ttyS(n-1), and a name that begins with "/" is a device path
// taken as it stands. Any other name stands for no device: the result is empty.
QByteArray devicePathForPort(const QString &portName);

} // namespace dial
