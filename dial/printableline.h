// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace dial {

// text with its control characters shown as "?": a name from the command line
// or a file may hold anything, and a diagnostic stays one line.
QString printableLine(QString text);

} // namespace dial
