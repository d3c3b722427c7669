// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/printableline.h"

namespace dial {

QString printableLine(QString text)
{
    for (QChar &c : text) {
        if (c < u' ' || c == u'\x7f')
            c = u'?';
    }
    return text;
}

} // namespace dial
