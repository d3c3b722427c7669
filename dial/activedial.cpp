// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/activedial.h"

#include <atomic>
#include <cstdlib>

#include <sys/ioctl.h>
#include <unistd.h>

namespace dial {

namespace {

// Lock-free atomics: read from signal handlers, on any thread.
std::atomic<bool> underWay{false};
std::atomic<bool> endRequested{false};
void (*endedHook)() = nullptr;

std::atomic<int> heldFd{-1};
termios heldSettings{};

void releaseAtExit()
{
    releaseHeldPort();
}

} // namespace

bool dialUnderWay() noexcept
{
    return underWay.load();
}

void requestDialEnd() noexcept
{
    endRequested.store(true);
}

bool dialEndRequested() noexcept
{
    return endRequested.load();
}

void setDialEndedHook(void (*hook)())
{
    endedHook = hook;
}

DialUnderWay::DialUnderWay() noexcept
{
    underWay.store(true);
}

DialUnderWay::~DialUnderWay()
{
    // Cleared before the request is read, as a signal handler records its
    // request before it reads this: one of the two always sees the other.
    underWay.store(false);
    if (endRequested.exchange(false) && endedHook)
        endedHook();
}

void holdPort(int fd, const termios &saved)
{
    static const bool registered = [] {
        std::atexit(releaseAtExit);
        return true;
    }();
    (void)registered;
    heldSettings = saved;
    heldFd.store(fd);
}

void letGoOfPort() noexcept
{
    heldFd.store(-1);
}

void releaseHeldPort() noexcept
{
    const int fd = heldFd.exchange(-1);
    if (fd < 0)
        return;
    // Whatever is still queued would only hold the close up.
    ::tcflush(fd, TCOFLUSH);
    ::tcsetattr(fd, TCSANOW, &heldSettings);
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

} // namespace dial
