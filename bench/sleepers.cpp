// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// A busy machine's process table for the benchmark: forks the number of
// sleeping processes given, says "ready" on standard output once they all
// exist, and when it is told to stop (SIGTERM, which bench/run sends to the
// process group it made for it alone) ends each of them, reaps it, and ends.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t stopping = 0;

void stop(int)
{
    stopping = 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const long count = std::strtol(argv[1], nullptr, 10);
    if (count <= 0)
        return 2;
    // SIGTERM is held until every process is made, then waited for.
    struct sigaction action{};
    action.sa_handler = stop;
    ::sigaction(SIGTERM, &action, nullptr);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &term, &before);
    const pid_t parent = ::getpid();
    std::vector<pid_t> children;
    children.reserve(std::size_t(count));
    long made = 0;
    for (; made < count; ++made) {
        const pid_t child = ::fork();
        if (child < 0)
            break;
        if (child == 0) {
            std::signal(SIGTERM, SIG_DFL);
            ::sigprocmask(SIG_SETMASK, &before, nullptr);
            // Ended with this program however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            for (;;)
                ::pause();
        }
        children.push_back(child);
    }
    std::printf(made == count ? "ready\n" : "only %ld\n", made);
    std::fflush(stdout);
    while (!stopping)
        ::sigsuspend(&before);
    // Its own children, not yet reaped: those numbers are still theirs.
    for (const pid_t child : children)
        ::kill(child, SIGKILL);
    while (::wait(nullptr) > 0 || errno == EINTR) {
    }
    return 0;
}
