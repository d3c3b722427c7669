// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sessionterminal.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

SessionOnTerminal::SessionOnTerminal(const QString &terminal)
{
    const QByteArray path = QFile::encodeName(terminal);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls in the child of a threaded process.
        ::close(ready[0]);
        if (::setsid() < 0)
            ::_exit(1);
        const int fd = ::open(path.constData(), O_RDWR); // no O_NOCTTY: it becomes the session's terminal
        if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0)
            ::_exit(1);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    valid = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
}

SessionOnTerminal::~SessionOnTerminal()
{
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}
