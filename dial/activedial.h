// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/heldport.h"

#include <QByteArray>

namespace dial {

// The port a dial holds, seen from every path that can end the program: the
// dial itself, a signal (acted on by a thread of its own), exit() (Qt's end
// when the X connection breaks), the display's own thread, and what nothing
// in the program can catch (SIGKILL, the out-of-memory killer, a crash).
//
// SerialPort claims the port as a HeldPort (dial/heldport.h) as it opens it,
// and records there what it changes (exclusive mode, the terminal settings),
// so that whoever ends the program can put it back; the calls below are how
// the ends of the program reach it. What none of them can catch is left to
// the keeper.

// A keeper process, started with each port claimed while one is set, holds
// the port too and puts it back when the program dies without having given
// it back (dial/keeperprocess.h, dial/portkeeper.cpp). path: its executable
// (kuvora-portkeeper); empty: no keeper is started.
inline void setPortKeeper(const QByteArray &path)
{
    HeldPort::setKeeper(path);
}

// Gives the held port back (HeldPort::giveBack), whoever holds it; nothing
// when no port is held. A caller that comes while another is at it returns
// only once the port has been given back. Never from a signal handler.
inline void giveBackHeldPort() noexcept
{
    HeldPort::anyHeld().giveBack();
}

// How the program ends a dial it cannot finish itself (a signal, the display
// gone): the rows of the byte table still unsent, then the port given back
// (HeldPort::endDial). Only system calls; nothing of Qt's.
inline void endHeldDial() noexcept
{
    HeldPort::endDial();
}

// The program is ending (a signal, acted on by its own thread): no port is
// claimed from here on, then the held one is ended as endHeldDial does. The
// main thread may be about to open the next port meanwhile ("--portas"
// opens them one after another): that one is refused, not left changed.
inline void endHeldDialForGood() noexcept
{
    HeldPort::claimNoMore();
    HeldPort::endDial();
}

} // namespace dial
