// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pseudoterminal.h"

#include "dial/modemline.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

QString PseudoTerminal::refusedAsModems()
{
    const dial::OpenFailure why = dial::pseudoTerminalsRefused();
    if (why.kind == dial::OpenError::None)
        return {};
    const QString instead = QStringLiteral(
        "; the tests that dial one need a machine of their own (a VM) or a container that shares the host's pid "
        "namespace and /proc (docker and podman: --pid=host)");
    if (why.kind == dial::OpenError::NoProc)
        return QStringLiteral("the program refuses every pseudo-terminal as a modem here: /proc is not mounted") + instead;
    if (why.refusal == dial::Refusal::PidNamespace)
        return QStringLiteral("the program refuses every pseudo-terminal as a modem here: it runs in a private pid "
                              "namespace, where sessions outside cannot be seen")
            + instead;
    return QStringLiteral("the program refuses every pseudo-terminal as a modem here: /proc hides other users' "
                          "processes (hidepid)")
        + instead;
}

PseudoTerminal::PseudoTerminal(bool holdSlave)
    : holdSlave(holdSlave)
{
    // A pseudo-terminal of another devpts instance (a chroot's or a
    // container's, numbered from 0 too) may be some session's terminal there,
    // held open nowhere: the program then cannot tell that this one, of the
    // same number, is not, and refuses it. Such numbers are passed over
    // (kept open meanwhile, so that the next one is another); where every
    // pseudo-terminal is refused, the first one is taken all the same.
    const bool judged = refusedAsModems().isEmpty();
    std::vector<int> passedOver;
    char name[128];
    for (;;) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            error = QStringLiteral("pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        if (::ptsname_r(master, name, sizeof name) != 0) {
            error = QStringLiteral("ptsname: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        struct stat st{};
        if (!judged || passedOver.size() >= 16 || ::stat(name, &st) != 0
            || dial::judgeModemLine(st).refusal != dial::Refusal::SessionTerminal)
            break;
        passedOver.push_back(master);
    }
    for (const int refused : passedOver)
        ::close(refused);
    if (!error.isEmpty())
        return;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    path = name;
    if (holdSlave) {
        slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave < 0)
            error = QStringLiteral("%1: %2").arg(slavePath(), QString::fromLocal8Bit(std::strerror(errno)));
    }
}

PseudoTerminal::~PseudoTerminal()
{
    if (slave >= 0)
        ::close(slave);
    closeMaster();
}

void PseudoTerminal::closeMaster()
{
    if (master >= 0)
        ::close(master);
    master = -1;
}

bool PseudoTerminal::settings(termios *out) const
{
    return slave >= 0 && ::tcgetattr(slave, out) == 0;
}

// Waits up to pollTimeoutMs for bytes and appends what is there; false when
// nothing came (time-out, or no master, or the slave side gone: EIO).
bool PseudoTerminal::readInto(QByteArray &bytes, int pollTimeoutMs)
{
    if (master < 0)
        return false;
    pollfd waiter{master, POLLIN, 0};
    if (::poll(&waiter, 1, pollTimeoutMs) <= 0 || !(waiter.revents & POLLIN))
        return false;
    bool got = false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return got;
    }
}

QByteArray PseudoTerminal::readAvailable()
{
    QByteArray bytes;
    readInto(bytes, 0);
    return bytes;
}

QByteArray PseudoTerminal::readFor(std::chrono::milliseconds duration)
{
    const auto deadline = Clock::now() + duration;
    QByteArray bytes;
    while (master >= 0 && Clock::now() < deadline) {
        if (!readInto(bytes, msUntil(deadline)) && hungUp())
            break;
    }
    return bytes;
}

QByteArray PseudoTerminal::readUntil(qsizetype count, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    QByteArray bytes;
    while (master >= 0 && bytes.size() < count && Clock::now() < deadline) {
        if (!readInto(bytes, msUntil(deadline)) && hungUp())
            break;
    }
    return bytes;
}

QByteArray PseudoTerminal::receive(qsizetype count)
{
    QByteArray bytes = readUntil(count, ArrivalTimeout);
    const auto deadline = Clock::now() + ArrivalTimeout;
    const int quietMs = int(Silence.count());
    while (Clock::now() < deadline && readInto(bytes, quietMs)) {
    }
    return bytes;
}

// No slave descriptor is left and everything has been read: polling would
// report POLLHUP at once, so waiting on it would spin.
bool PseudoTerminal::hungUp() const
{
    pollfd waiter{master, POLLIN, 0};
    return ::poll(&waiter, 1, 0) > 0 && (waiter.revents & POLLHUP) && !(waiter.revents & POLLIN);
}
