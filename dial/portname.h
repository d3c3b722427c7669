// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace dial {

class PortMap;

// The file that path names once the symbolic links of its last component are
// followed (/dev/serial/by-id/... -> /dev/ttyACM0), for telling which names
// reach the same device.
QByteArray followDeviceLinks(const QByteArray &path);

// The device a port name stands for: "COMn" (any letter case) is the device
// the port map gives it, else /dev/ttyS(n-1); a name that begins with "/" is a
// device path taken as it stands. Any other name stands for no device: the
// result is empty. The one-argument form uses this process's map.
QByteArray devicePathForPort(const QString &portName);
QByteArray devicePathForPort(const QString &portName, const PortMap &map);

} // namespace dial
