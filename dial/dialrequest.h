// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialcommand.h"

#include <QString>

namespace dial {

// What a dial is asked for: the port, the number and how to dial it.
struct DialRequest
{
    QString portName;
    QString number;
    DialMode mode = DialMode::Tone;
};

} // namespace dial
