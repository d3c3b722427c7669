// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace dial {

// n for a name "COMn" in any letter case, with n an ASCII decimal from 1 up
// and no leading zero; nothing for any other name.
std::optional<uint> comPortNumber(QStringView portName);

// The device COMn opens when no port map names one: /dev/ttyS(n-1).
QByteArray legacyComDevice(uint number);

} // namespace dial
