// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "front/portdiscovery.h"

#include <QList>
#include <QString>

namespace dial {
class PortMap;
}

namespace kuvora {

// What "kuvora --portas" prints, in Portuguese: COM1 to COM4 and every mapped
// COM name, with the device each opens and whether it opens right now; then
// every serial line found, and for one that no COM name reaches, the line that
// maps one to it in the user's portas.conf: COM2, which a start from the menu
// dials, for the first such line when COM2 is free to map, else the lowest
// free name. Opening is tried with the dial's own open, which writes nothing.
QString portListing(const dial::PortMap &map, const QList<dial::SerialLine> &lines);

} // namespace kuvora
