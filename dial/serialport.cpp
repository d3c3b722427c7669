// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/serialport.h"

#include "dial/modemline.h"
#include "dial/filedescriptor.h"
#include "dial/portholder.h"
#include "dial/portname.h"
#include "dial/uucplock.h"

#include <QByteArray>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dial {

namespace {

using Clock = std::chrono::steady_clock;

OpenFailure failed(OpenError kind, int errnoValue = 0)
{
    OpenFailure why;
    why.kind = kind;
    why.errnoValue = errnoValue;
    return why;
}

bool ok(const OpenFailure &why)
{
    return why.kind == OpenError::None;
}

OpenError errorForErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case ELOOP:
        return OpenError::NotFound;
    case EACCES:
    case EPERM:
        return OpenError::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenError::Busy;
    case EISDIR:
    case ENOTTY:
        return OpenError::NotATerminal;
    default:
        return OpenError::Other;
    }
}

QByteArray procDescriptor(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

OpenFailure busy(const struct stat &st, Holder holder, pid_t pid, QByteArray lockFile = {})
{
    OpenFailure why = failed(OpenError::Busy, EBUSY);
    why.pseudoTerminal = isPseudoTerminalSlave(st.st_rdev);
    why.holder = holder;
    why.lockFile = std::move(lockFile);
    why.holderPid = pid;
    if (pid > 0)
        why.holderName = commandName(pid);
    return why;
}

// Exclusive mode does not say who set it: only where one other process has
// the port open, and /proc shows every process, is that one it.
OpenFailure exclusivelyHeld(const struct stat &st)
{
    QList<pid_t> openers = processesWithOpen(st.st_rdev);
    // Another Kuvora's keeper holds the port with it: the two are one holder.
    pid_t program = 0;
    const pid_t keeper = portKeeperOf(openers, &program);
    if (keeper > 0)
        openers.removeOne(keeper);
    const bool one = openers.size() == 1 && procShowsEveryProcess();
    OpenFailure why = busy(st, Holder::Exclusive, one ? openers.front() : 0);
    why.openers = int(openers.size());
    if (one && keeper > 0)
        why.keeperPid = keeper;
    return why;
}

// An open refused with EBUSY: another program set the port exclusive. Only
// root could open it and see who has it open; what anyone can see is a lock
// file, and the owner of its flock lock in /proc/locks.
OpenFailure refusedAsExclusive(const struct stat &st, const QByteArray &path)
{
    if (const auto lock = uucpLockHolder(uucpLockNames(followDeviceLinks(path))))
        return busy(st, Holder::LockFile, lock->pid, lock->file);
    OpenFailure why = busy(st, Holder::Exclusive, flockLocker(st.st_dev, st.st_ino));
    why.openRefused = true;
    return why;
}

// The steps of an open, each saying why it failed.

OpenFailure resolveName(const QString &portName, QByteArray &path)
{
    // A zero would end the path early: "/dev/pts/1\0/x" is no name of /dev/pts/1.
    if (portName.contains(QChar(0)))
        return failed(OpenError::NoSuchName);
    path = devicePathForPort(portName);
    if (path.isEmpty() || path.contains('\0'))
        return failed(OpenError::NoSuchName);
    return {};
}

// Looks at the node without opening it: opening alone is seen by a FIFO's
// reader, and sets some devices going (a watchdog, a tape drive).
OpenFailure judgeDevice(const QByteArray &path, FileDescriptor &node, struct stat &st)
{
    node.reset(::open(path.constData(), O_PATH | O_CLOEXEC));
    if (!node)
        return failed(errorForErrno(errno), errno);
    if (::fstat(node.get(), &st) != 0)
        return failed(OpenError::Other, errno);
    return judgeModemLine(st);
}

// Opens the very node that was judged, through its O_PATH descriptor, so that
// nothing swapped in under the name since is opened instead.
OpenFailure openDevice(const FileDescriptor &node, const struct stat &judged, const QByteArray &path,
                       FileDescriptor &handle)
{
    do {
        handle.reset(::open(procDescriptor(node.get()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    } while (!handle && errno == EINTR);
    if (!handle && errno == EBUSY)
        return refusedAsExclusive(judged, path);
    if (!handle) {
        OpenFailure why = failed(errorForErrno(errno), errno);
        if (why.kind == OpenError::PermissionDenied) {
            if (const group *owner = ::getgrgid(judged.st_gid))
                why.group = owner->gr_name;
        }
        return why;
    }
    struct stat st{};
    if (::fstat(handle.get(), &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != judged.st_rdev)
        return failed(OpenError::Other, EIO);
    termios settings{};
    if (::tcgetattr(handle.get(), &settings) != 0)
        return failed(OpenError::NotATerminal, errno);
    return {};
}

// Whether the port is free: no other program has it exclusive, flock-locked
// or named in a lock file.
OpenFailure checkFree(const FileDescriptor &handle, const struct stat &st, const QByteArray &path)
{
    // As root, a port that another program set exclusive opens all the same.
    int exclusive = 0;
    if (::ioctl(handle.get(), TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
        return exclusivelyHeld(st);
    if (::flock(handle.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return failed(errorForErrno(errno), errno);
        return busy(st, Holder::Flock, flockHolder(st.st_dev, st.st_ino));
    }
    const QByteArray resolved = followDeviceLinks(path);
    if (const auto lock = uucpLockHolder(uucpLockNames(resolved)))
        return busy(st, Holder::LockFile, lock->pid, lock->file);
    return {};
}

OpenFailure claimExclusively(HeldPort &held)
{
    if (held.makeExclusive() != 0)
        return failed(OpenError::Other, errno);
    return {};
}

// Output post-processing would turn the LF of the dial command into CR LF,
// and echo would send the modem's own answers back to it, where a byte
// arriving while it dials cancels the dial.
OpenFailure makeOutputRaw(int fd, HeldPort &held)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return failed(OpenError::NotATerminal, errno);
    termios raw = settings;
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL);
    if (held.changeSettings(settings, raw) != 0)
        return failed(errorForErrno(errno), errno);
    return {};
}

} // namespace

SerialPort::SerialPort(std::chrono::milliseconds timeBudget)
    : timeBudget(timeBudget)
{
}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const QString &portName)
{
    close();
    failure = {};
    path.clear();
    spent = {};
    stalled = false;
    gone = false;
    writeErr = 0;

    FileDescriptor node;
    FileDescriptor handle;
    struct stat st{};
    const auto step = [this](OpenFailure why) {
        failure = std::move(why);
        return ok(failure);
    };
    if (!(step(resolveName(portName, path)) && step(judgeDevice(path, node, st))
          && step(openDevice(node, st, path, handle)) && step(checkFree(handle, st, path))))
        return false;
    // From here on, whatever ends the program gives the port back.
    if (!held.claim(handle.get()))
        return step(failed(OpenError::Other, errno));
    const int fd = handle.release(); // the held port's: closed as it is given back
    if (!(step(claimExclusively(held)) && step(makeOutputRaw(fd, held)))) {
        held.giveBack();
        return false;
    }
    port = fd;
    return true;
}

SerialPort::Clock::duration SerialPort::budgetLeft() const
{
    return std::max(Clock::duration::zero(), Clock::duration(timeBudget) - spent);
}

bool SerialPort::write(QByteArrayView bytes)
{
    if (port < 0 || stalled)
        return false;
    HeldPort::Access access = held.access();
    if (access.fd() < 0) {
        writeErr = EBADF; // given back by an end of the program meanwhile
        return false;
    }
    const auto start = Clock::now();
    const TimedWrite result = writeUntil(access.fd(), bytes, start + budgetLeft());
    spent += Clock::now() - start;
    if (result.err != 0)
        writeErr = result.err;
    if (result.stalled)
        stalled = true;
    access.rowWritten(result.whole);
    return result.whole;
}

bool SerialPort::drain()
{
    if (port < 0 || stalled)
        return false;
    HeldPort::Access access = held.access();
    if (access.fd() < 0)
        return false;
    const auto start = Clock::now();
    const bool drained = drainUntil(access.fd(), start + budgetLeft());
    spent += Clock::now() - start;
    if (!drained) {
        stalled = true;
        access.rowWritten(false); // what was written did not get out
    }
    return drained;
}

QByteArray SerialPort::readAvailable(qsizetype max)
{
    QByteArray bytes;
    if (port < 0 || gone)
        return bytes;
    HeldPort::Access access = held.access();
    const int fd = access.fd();
    if (fd < 0) {
        gone = true; // given back by an end of the program meanwhile
        return bytes;
    }
    // A line at a time where the line discipline gathers lines: read on
    // until nothing is left.
    char buffer[4096];
    while (bytes.size() < max) {
        const ssize_t got = ::read(fd, buffer, size_t(std::min<qsizetype>(sizeof buffer, max - bytes.size())));
        if (got > 0) {
            bytes.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got == 0) {
            // End of file is also the modem's ^D at a line's start; a
            // hang-up says so when polled.
            pollfd line{fd, POLLIN, 0};
            if (::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)))
                gone = true;
            break;
        }
        gone = true; // EIO: the other end is gone
        break;
    }
    return bytes;
}

bool SerialPort::waitForInput(std::chrono::milliseconds atMost)
{
    if (port < 0 || gone)
        return false;
    const auto start = Clock::now();
    const auto deadline = start + std::min<Clock::duration>(atMost, budgetLeft());
    const auto account = qScopeGuard([&] { spent += Clock::now() - start; });
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // In slices: an end of the program on another thread may give the
        // port back meanwhile, and waits for no one.
        pollfd input{port, POLLIN, 0};
        const int ready = ::poll(&input, 1, int(std::min<long long>(left, 50)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0)
            return true;
    }
}

bool SerialPort::setDtr(bool on)
{
    if (port < 0)
        return false;
    const int dtr = TIOCM_DTR;
    HeldPort::Access access = held.access();
    return access.fd() >= 0 && ::ioctl(access.fd(), on ? TIOCMBIS : TIOCMBIC, &dtr) == 0;
}

void SerialPort::close()
{
    if (port < 0)
        return;
    // Give what is queued what is left of the budget; the rest is thrown
    // away as the port is given back.
    if (!stalled)
        drain();
    held.giveBack();
    port = -1;
}

} // namespace dial
