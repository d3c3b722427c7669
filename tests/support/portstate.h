// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <termios.h>

// What a test can see, from outside the dial, of the port it left behind and
// of the process around it.

// Every setting of the terminal, speeds and control characters included.
bool sameSettings(const termios &a, const termios &b);

// 1 while the terminal behind fd is claimed exclusively (TIOCEXCL), 0 when it
// is not, -1 when that cannot be read.
int exclusiveMode(int fd);

// The port as a dial found it: not exclusive, and every setting as before.
bool portGivenBack(int fd, const termios &before);

// The other processes that have the device at path open (a program that
// still holds the port, or its keeper), as far as /proc shows them: that
// very device node, not a pseudo-terminal of the same number in another
// devpts instance (a container's, a chroot's).
QList<int> holdersOf(const QByteArray &path);

// The process's open descriptors, each with what it refers to. Left out: the
// one that lists them, and the eventfds of Qt's image thread pool, whose
// threads come and go with the machine's load.
QStringList openDescriptors();
int openDescriptorCount();
