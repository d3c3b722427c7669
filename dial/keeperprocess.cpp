// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/keeperprocess.h"

#include "dial/portkeeper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dial {

namespace {

using Clock = std::chrono::steady_clock;

// The keeper ends at once when told; past this it is killed, and past the
// second bound left to the system (both well within a dial's budget).
constexpr std::chrono::milliseconds KeeperEndBudget{500};
constexpr std::chrono::milliseconds KeeperKillBudget{500};

// Rounds up, so a deadline 0.4 ms away gives poll 1 ms rather than 0, which would return at once;
// once past the deadline it gives 0, and it is capped at INT_MAX for poll's int.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(std::min<long long>(left, INT_MAX)) : 0;
}

void napBriefly()
{
    // 200 000 ns, that is 0.2 ms, between looks at the child.
    const timespec pause{0, 200 * 1000};
    ::nanosleep(&pause, nullptr);
}

// Whether pid has been reaped (or is no child of ours any more) by deadline.
bool reapedBy(pid_t pid, Clock::time_point deadline)
{
    for (;;) {
        // WNOHANG gives 0 while the child still runs; an error other than EINTR (ECHILD: already
        // reaped, or never ours) counts as reaped too.
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        napBriefly();
    }
}

} // namespace

int KeeperProcess::start(const char *path, int port) noexcept
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return errno;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_adddup2(&actions, port, KeeperPortFd);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], KeeperLineFd);
    // Standard input, output and error go to /dev/null, and then every descriptor above the line's
    // is closed, so that only the port and the line remain.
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
    pid_t spawnedPid = -1;
    const int spawned = ::posix_spawn(&spawnedPid, path, &actions, &attributes, argv, envp);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        // posix_spawn returns its error rather than setting errno; pid and line stay -1, so
        // started() stays false.
        return spawned;
    }
    pid = spawnedPid;
    line = ends[0];
    return 0;
}

void KeeperProcess::tell(const void *bytes, std::size_t size) noexcept
{
    if (line < 0)
        return;
    const char *next = static_cast<const char *>(bytes);
    while (size > 0) {
        // MSG_DONTWAIT turns a full buffer into EAGAIN, which ends the tell; MSG_NOSIGNAL turns a
        // closed line into EPIPE instead of SIGPIPE.
        const ssize_t sent = ::send(line, next, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return; // the keeper is gone: nothing it could do any more
        next += sent;
        size -= std::size_t(sent);
    }
}

void KeeperProcess::tellExclusive() noexcept
{
    tell(&KeeperExclusive, 1);
}

void KeeperProcess::tellSettings(const termios &saved) noexcept
{
    // A tag byte, then the termios as raw bytes, sizeof(termios) of them.
    tell(&KeeperSettings, 1);
    tell(&saved, sizeof saved);
}

bool KeeperProcess::end() noexcept
{
    // One deadline covers both the talk and the reaping below, so with a kill the whole end takes
    // roughly 500 + 500 ms at most.
    const auto deadline = Clock::now() + KeeperEndBudget;
    bool answered = false;
    if (line >= 0) {
        tell(&KeeperReleased, 1);
        // It ends once told: its end of the line closes as it does.
        for (;;) {
            pollfd waiter{line, POLLIN, 0};
            const int ready = ::poll(&waiter, 1, msLeft(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char said[16];
            const ssize_t got = ::recv(line, said, sizeof said, MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                break;
            // Reading goes on until end of stream or the deadline; a KeeperHello byte anywhere in
            // what came counts.
            answered = answered || std::find(said, said + got, KeeperHello) != said + got;
        }
        ::close(line);
    }
    if (pid > 0 && !reapedBy(pid, deadline)) {
        ::kill(pid, SIGKILL);
        reapedBy(pid, Clock::now() + KeeperKillBudget);
    }
    // These are reset whatever happened, so a second end() neither talks nor reaps and started()
    // is false.
    pid = -1;
    line = -1;
    return answered;
}

} // namespace dial
