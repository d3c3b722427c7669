// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program (dial/keeperprocess.cpp) and its port keeper
// (kuvora-portkeeper, dial/portkeeper.cpp) say to each other. The keeper gets the dial's port as descriptor KeeperPortFd and a
// stream socket to the program as KeeperLineFd. It answers KeeperHello as
// it starts, so that the program knows it has a keeper. The program sends, as it
// does each: KeeperExclusive before it claims the port exclusively,
// KeeperSettings followed by the port's termios before it changes them, and
// KeeperReleased once it has put the port back itself. When the line ends
// without KeeperReleased, the program has died holding the port: the keeper
// puts back what it was told of and closes the port. It writes nothing to it.

namespace dial {

inline constexpr int KeeperPortFd = 3;
inline constexpr int KeeperLineFd = 4;

inline constexpr char KeeperHello = 'K';
inline constexpr char KeeperExclusive = 'X';
inline constexpr char KeeperSettings = 'S';
inline constexpr char KeeperReleased = 'R';

} // namespace dial
