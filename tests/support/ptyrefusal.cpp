// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// kuvora-ptyrefusal: says why the program refuses every pseudo-terminal as a
// modem here (a private pid namespace, a /proc that hides other users'
// processes, no /proc), by the program's own rule, and ends with status 77
// then, which the tests count as skipped; prints nothing and ends with 0
// where a pseudo-terminal may stand in for a modem. For the end-to-end
// scripts, whose virtual modem is one, and for ./dev.
#include "support/pseudoterminal.h"

#include <cstdio>

int main()
{
    const QString refused = PseudoTerminal::refusedAsModems();
    if (refused.isEmpty())
        return 0;
    std::printf("%s\n", refused.toUtf8().constData());
    return 77;
}
