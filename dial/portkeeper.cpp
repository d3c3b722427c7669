// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// kuvora-portkeeper: started by Kuvora with each dial, it holds the port as
// well and waits. Should Kuvora die holding the port (SIGKILL, the
// out-of-memory killer, a crash), the port would stay exclusive and raw; the
// keeper then puts its settings back, clears exclusive mode and closes it.
// It runs in a session of its own, so that what kills the program's process
// group leaves it. Nothing of Qt's, so that it starts at once (its cost is
// in docs/performance.md).
#include "dial/portkeeper.h"

#include <cerrno>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool readAll(int fd, void *into, size_t size)
{
    char *next = static_cast<char *>(into);
    while (size > 0) {
        const ssize_t got = ::read(fd, next, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        next += got;
        size -= size_t(got);
    }
    return true;
}

} // namespace

int main()
{
    // Started with every signal blocked; kept so: only the line's end counts.
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, nullptr);

    using namespace dial;
    // Told the program that it has a keeper; should it be gone already, the
    // line's end below says so too.
    while (::send(KeeperLineFd, &KeeperHello, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    bool exclusive = false;
    bool haveSettings = false;
    termios settings{};
    for (;;) {
        char what = 0;
        if (!readAll(KeeperLineFd, &what, 1))
            break;
        if (what == KeeperReleased)
            return 0;
        if (what == KeeperExclusive) {
            exclusive = true;
        } else if (what == KeeperSettings) {
            termios told{};
            if (!readAll(KeeperLineFd, &told, sizeof told))
                break;
            settings = told;
            haveSettings = true;
        }
    }
    // The program is gone without having given the port back.
    // What it left queued goes no further. (Not on a pseudo-terminal, whose
    // flush would take back what its other side has not read yet.)
    int queued = 0;
    if (::ioctl(KeeperPortFd, TIOCOUTQ, &queued) == 0 && queued > 0)
        ::tcflush(KeeperPortFd, TCOFLUSH);
    if (haveSettings)
        ::tcsetattr(KeeperPortFd, TCSANOW, &settings);
    if (exclusive)
        ::ioctl(KeeperPortFd, TIOCNXCL);
    ::close(KeeperPortFd);
    return 0;
}
