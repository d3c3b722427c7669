// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/heldport.h"

#include "dial/dialcommand.h"
#include "dial/keeperprocess.h"
#include "dial/opendiagnostic.h"

#include <array>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace dial {

using Clock = std::chrono::steady_clock;

struct HeldPort::State
{
    const HeldPort *owner = nullptr;
    int fd = -1;
    bool exclusive = false;
    bool haveSettings = false;
    termios settings{};
    int rowsWritten = 0;
    bool writeCut = false;
    KeeperProcess keeper;
};

namespace {

// Guards everything below: the port's uses, its giving back, and the record
// of what was done to it.
std::mutex portMutex;
// The one port the program holds, where every end of the program finds it.
HeldPort::State current;
// Set once an end of the program is under way: no port is claimed after it.
bool claimsClosed = false;

QByteArray keeperPath;
// Said once, the first time a port goes without a keeper: the line for a
// keeper that did not answer is made beforehand, so that an end of the
// program on any thread writes it with one system call.
bool toldNoKeeper = false;
QByteArray silentKeeperLine;

// Rows 2 and 3 of the byte table, for an end that comes after row 1.
constexpr std::array<QByteArrayView, 2> RowsAfterDial{CancelBytes, HangUpBytes};

void sayNoKeeper(const QByteArray &line)
{
    if (toldNoKeeper || line.isEmpty())
        return;
    toldNoKeeper = true;
    const char *next = line.constData();
    size_t left = size_t(line.size());
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        next += written;
        left -= size_t(written);
    }
}

int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(std::min<long long>(left, INT_MAX)) : 0;
}

// With portMutex held.
void giveBackLocked(HeldPort::State &port)
{
    if (port.fd < 0)
        return;
    // Whatever is still queued (its time is up) would only hold the close up.
    int queued = 0;
    if (::ioctl(port.fd, TIOCOUTQ, &queued) == 0 && queued > 0)
        ::tcflush(port.fd, TCOFLUSH);
    if (port.haveSettings)
        ::tcsetattr(port.fd, TCSANOW, &port.settings);
    if (port.exclusive)
        ::ioctl(port.fd, TIOCNXCL);
    // The lock goes with the port given back, whatever still has a copy of it.
    ::flock(port.fd, LOCK_UN);
    // Its copy of the port closed before ours: the last close is the
    // program's, and the port is free for the next open once this returns.
    if (port.keeper.started() && !port.keeper.end())
        sayNoKeeper(silentKeeperLine);
    ::close(port.fd);
    port = HeldPort::State{};
}

void endAtExit()
{
    HeldPort::endDial();
}

} // namespace

HeldPort::~HeldPort()
{
    giveBack();
}

void HeldPort::setKeeper(const QByteArray &path)
{
    const std::lock_guard lock(portMutex);
    keeperPath = path;
    silentKeeperLine = path.isEmpty() ? QByteArray() : noKeeperLine(path, 0).toLocal8Bit() + '\n';
    toldNoKeeper = false;
}

bool HeldPort::claim(int fd)
{
    static const bool registered = [] {
        std::atexit(endAtExit);
        return true;
    }();
    (void)registered;
    const std::lock_guard lock(portMutex);
    if (claimsClosed) {
        errno = ECANCELED;
        return false;
    }
    if (current.fd >= 0) {
        errno = EBUSY;
        return false;
    }
    current.owner = this;
    current.fd = fd;
    return true;
}

int HeldPort::makeExclusive()
{
    const std::lock_guard lock(portMutex);
    if (current.fd < 0 || current.owner != this) {
        errno = EBADF; // given back already by an end of the program
        return -1;
    }
    // The first change made to the port: from here on the keeper watches.
    // (Not before: a port found held by another program is nothing of ours,
    // and a keeper holding it then would be named as its holder.)
    if (!keeperPath.isEmpty() && !current.keeper.started()) {
        if (const int err = current.keeper.start(keeperPath.constData(), current.fd))
            sayNoKeeper(noKeeperLine(keeperPath, err).toLocal8Bit() + '\n');
    }
    current.exclusive = true;
    current.keeper.tellExclusive();
    return ::ioctl(current.fd, TIOCEXCL);
}

int HeldPort::changeSettings(const termios &saved, const termios &changed)
{
    const std::lock_guard lock(portMutex);
    if (current.fd < 0 || current.owner != this) {
        errno = EBADF;
        return -1;
    }
    current.settings = saved;
    current.haveSettings = true;
    current.keeper.tellSettings(saved);
    return ::tcsetattr(current.fd, TCSANOW, &changed);
}

HeldPort::Access HeldPort::access()
{
    return Access(this);
}

HeldPort::Access HeldPort::anyHeld()
{
    return Access(nullptr);
}

void HeldPort::giveBack() noexcept
{
    access().giveBack();
}

void HeldPort::claimNoMore() noexcept
{
    const std::lock_guard lock(portMutex);
    claimsClosed = true;
}

void HeldPort::endDial() noexcept
{
    Access port = anyHeld();
    if (port.fd() < 0)
        return;
    // Rows after a dial command that went out whole; a dial that did not
    // reach the modem gets nothing more.
    if (const int rows = port.rowsWhole(); rows >= 1) {
        const auto deadline = Clock::now() + DialTimeBudget;
        for (std::size_t row = std::size_t(rows) - 1; row < RowsAfterDial.size(); ++row) {
            if (!writeUntil(port.fd(), RowsAfterDial[row], deadline).whole)
                break;
        }
        drainUntil(port.fd(), deadline);
    }
    port.giveBack();
}

HeldPort::Access::Access(const HeldPort *owner)
    : lock(portMutex)
    , held(current.fd >= 0 && (!owner || current.owner == owner) ? &current : nullptr)
{
}

int HeldPort::Access::fd() const
{
    return held ? held->fd : -1;
}

void HeldPort::Access::rowWritten(bool whole)
{
    if (!held)
        return;
    if (whole && !held->writeCut)
        ++held->rowsWritten;
    else
        held->writeCut = true;
}

int HeldPort::Access::rowsWhole() const
{
    return held && !held->writeCut ? held->rowsWritten : 0;
}

void HeldPort::Access::giveBack() noexcept
{
    if (held)
        giveBackLocked(*held);
    held = nullptr;
}

TimedWrite writeUntil(int fd, QByteArrayView bytes, Clock::time_point deadline) noexcept
{
    const char *next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written > 0) {
            next += written;
            left -= written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return {false, errno, false}; // EIO once the other end is gone
        // The port takes no more for now (flow control, a full buffer).
        pollfd waiter{fd, POLLOUT, 0};
        const int ready = ::poll(&waiter, 1, msLeft(deadline));
        if (ready < 0 && errno != EINTR)
            return {false, errno, false};
        if (ready == 0 || Clock::now() >= deadline)
            return {false, 0, true};
    }
    return {true, 0, false};
}

bool drainUntil(int fd, Clock::time_point deadline) noexcept
{
    int queued = 0;
    for (;;) {
        // A port that says nothing of its queue has nothing to wait for.
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued == 0)
            return queued == 0;
        if (Clock::now() >= deadline)
            return false;
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

} // namespace dial
