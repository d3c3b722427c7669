// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/activedial.h"

#include "dial/dialcommand.h"
#include "dial/opendiagnostic.h"
#include "dial/portkeeper.h"

#include <array>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dial {

namespace {

// Guards everything below: the port's writes, its giving back, and the
// record of what was done to it.
std::mutex portMutex;

struct HeldPort
{
    int fd = -1;
    unsigned ticket = 0;
    bool exclusive = false;
    bool haveSettings = false;
    termios settings{};
    int rowsWritten = 0;
    bool writeCut = false;
    bool wantsKeeper = false;
    pid_t keeper = -1;
    int keeperLine = -1;
};
HeldPort held;
unsigned lastTicket = 0;
QByteArray keeperPath;
// Said once, the first time a dial goes without a keeper: the line for a
// keeper that did not answer is made beforehand, so that an end of the
// program on any thread writes it with one system call.
bool toldNoKeeper = false;
QByteArray silentKeeperLine;

// Rows 2 and 3 of the byte table, for an end that comes after row 1.
constexpr std::array<QByteArrayView, 2> RowsAfterDial{CancelBytes, HangUpBytes};
// What an end of the program gives each of them, and the drain after them.
constexpr int EndingBudgetMs = 2000;
// The keeper ends at once when told; past this it is killed, and past the
// second bound left to the system (both well within a dial's budget).
constexpr std::chrono::milliseconds KeeperEndBudget{500};
constexpr std::chrono::milliseconds KeeperKillBudget{500};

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

void tellKeeper(const void *bytes, size_t size)
{
    if (held.keeperLine < 0)
        return;
    const char *next = static_cast<const char *>(bytes);
    while (size > 0) {
        // A keeper that stopped reading leaves the rest unsaid, never a wait.
        const ssize_t sent = ::send(held.keeperLine, next, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return; // the keeper is gone: nothing it could do any more
        next += sent;
        size -= size_t(sent);
    }
}

// The keeper: the port as its descriptor 3, its line to us as 4, nothing
// else of ours, every signal blocked, and in a session and process group of
// its own (a Ctrl+C at the terminal, a kill of the program's group or
// session, a desktop's "force quit" of the group, reach the program only),
// so that only the end of the line makes it act.
void startKeeper(int fd)
{
    if (keeperPath.isEmpty())
        return;
    int line[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_adddup2(&actions, fd, KeeperPortFd);
    ::posix_spawn_file_actions_adddup2(&actions, line[1], KeeperLineFd);
    for (int standard : {0, 1, 2})
        ::posix_spawn_file_actions_addopen(&actions, standard, "/dev/null", standard == 0 ? O_RDONLY : O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, KeeperLineFd + 1);
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    char name[] = "kuvora-portkeeper";
    char *const argv[] = {name, nullptr};
    char *const envp[] = {nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, keeperPath.constData(), &actions, &attributes, argv, envp);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(line[1]);
    if (spawned != 0) {
        ::close(line[0]);
        sayNoKeeper(noKeeperLine(keeperPath, spawned).toLocal8Bit() + '\n');
        return;
    }
    held.keeper = pid;
    held.keeperLine = line[0];
}

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(std::min<long long>(left, INT_MAX)) : 0;
}

void drainWithin(int fd, Clock::time_point deadline)
{
    int queued = 0;
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && msLeft(deadline) > 0) {
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

void napBriefly()
{
    const timespec pause{0, 200 * 1000};
    ::nanosleep(&pause, nullptr);
}

// Whether pid has been reaped (or is no child of ours any more) by deadline.
bool reapedBy(pid_t pid, Clock::time_point deadline)
{
    for (;;) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        napBriefly();
    }
}

// Tells the keeper that the port is back and waits for it to end, within
// bounds: one that does not end in time (stopped, or no keeper at all) is
// killed and reaped. Returns whether it answered as a keeper does.
bool endKeeper()
{
    const auto deadline = Clock::now() + KeeperEndBudget;
    bool answered = false;
    if (held.keeperLine >= 0) {
        tellKeeper(&KeeperReleased, 1);
        // It ends once told: its end of the line closes as it does.
        for (;;) {
            pollfd line{held.keeperLine, POLLIN, 0};
            const int ready = ::poll(&line, 1, msLeft(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char said[16];
            const ssize_t got = ::recv(held.keeperLine, said, sizeof said, MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                break;
            answered = answered || std::find(said, said + got, KeeperHello) != said + got;
        }
        ::close(held.keeperLine);
    }
    if (held.keeper > 0 && !reapedBy(held.keeper, deadline)) {
        ::kill(held.keeper, SIGKILL);
        reapedBy(held.keeper, Clock::now() + KeeperKillBudget);
    }
    return answered;
}

// With portMutex held.
void giveBackLocked()
{
    if (held.fd < 0)
        return;
    restorePort(held.fd, held.haveSettings ? &held.settings : nullptr, held.exclusive);
    // The lock goes with the port given back, whatever still has a copy of it.
    ::flock(held.fd, LOCK_UN);
    // Its copy of the port closed before ours: the last close is the
    // program's, and the port is free for the next open once this returns.
    if (held.keeper > 0 && !endKeeper())
        sayNoKeeper(silentKeeperLine);
    ::close(held.fd);
    held = HeldPort{};
}

void endAtExit()
{
    endHeldDial();
}

} // namespace

void restorePort(int fd, const termios *settings, bool exclusive) noexcept
{
    // Whatever is still queued (its time is up) would only hold the close up.
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0)
        ::tcflush(fd, TCOFLUSH);
    if (settings)
        ::tcsetattr(fd, TCSANOW, settings);
    if (exclusive)
        ::ioctl(fd, TIOCNXCL);
}

void setPortKeeper(const QByteArray &path)
{
    const std::lock_guard lock(portMutex);
    keeperPath = path;
    silentKeeperLine = path.isEmpty() ? QByteArray() : noKeeperLine(path, 0).toLocal8Bit() + '\n';
    toldNoKeeper = false;
}

unsigned holdPort(int fd, bool withKeeper)
{
    static const bool registered = [] {
        std::atexit(endAtExit);
        return true;
    }();
    (void)registered;
    const std::lock_guard lock(portMutex);
    if (held.fd >= 0)
        return 0;
    held.fd = fd;
    held.ticket = ++lastTicket == 0 ? ++lastTicket : lastTicket;
    held.wantsKeeper = withKeeper;
    return held.ticket;
}

int makeExclusive(unsigned ticket, int fd)
{
    if (ticket == 0)
        return ::ioctl(fd, TIOCEXCL);
    const std::lock_guard lock(portMutex);
    if (held.ticket != ticket) {
        errno = EBADF; // given back already by an end of the program
        return -1;
    }
    // The first change made to the port: from here on the keeper watches.
    // (Not before: a port found held by another program is nothing of ours,
    // and a keeper holding it then would be named as its holder.)
    if (held.wantsKeeper && held.keeper < 0)
        startKeeper(held.fd);
    held.exclusive = true;
    tellKeeper(&KeeperExclusive, 1);
    return ::ioctl(fd, TIOCEXCL);
}

int changeSettings(unsigned ticket, int fd, const termios &saved, const termios &changed)
{
    if (ticket == 0)
        return ::tcsetattr(fd, TCSANOW, &changed);
    const std::lock_guard lock(portMutex);
    if (held.ticket != ticket) {
        errno = EBADF;
        return -1;
    }
    held.settings = saved;
    held.haveSettings = true;
    tellKeeper(&KeeperSettings, 1);
    tellKeeper(&saved, sizeof saved);
    return ::tcsetattr(fd, TCSANOW, &changed);
}

HeldPortAccess::HeldPortAccess(unsigned ticket)
    : lock(portMutex)
{
    if (ticket != 0 && held.ticket == ticket)
        port = held.fd;
}

void HeldPortAccess::rowWritten(bool whole)
{
    if (port < 0)
        return;
    if (whole && !held.writeCut)
        ++held.rowsWritten;
    else
        held.writeCut = true;
}

void giveBackHeldPort(unsigned ticket) noexcept
{
    const std::lock_guard lock(portMutex);
    if (ticket == 0 || held.ticket == ticket)
        giveBackLocked();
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

void endHeldDial() noexcept
{
    const std::lock_guard lock(portMutex);
    if (held.fd < 0)
        return;
    // Rows after a dial command that went out whole; a dial that did not
    // reach the modem gets nothing more.
    if (held.rowsWritten >= 1 && !held.writeCut) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(EndingBudgetMs);
        for (std::size_t row = std::size_t(held.rowsWritten) - 1; row < RowsAfterDial.size(); ++row) {
            if (!writeUntil(held.fd, RowsAfterDial[row], deadline).whole)
                break;
        }
        drainWithin(held.fd, deadline);
    }
    giveBackLocked();
}

} // namespace dial
