// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/serialport.h"

#include "dial/portname.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dial {

namespace {

using Clock = std::chrono::steady_clock;

SerialPort::OpenError errorForErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return SerialPort::OpenError::NotFound;
    case EACCES:
    case EPERM:
        return SerialPort::OpenError::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return SerialPort::OpenError::Busy;
    case EISDIR:
    case ENOTTY:
        return SerialPort::OpenError::NotATerminal;
    default:
        return SerialPort::OpenError::Other;
    }
}

// Whether path is plainly no terminal, so that it is not even opened: opening
// alone is seen by a FIFO's reader, and sets some devices going (a watchdog, a
// tape drive). Devices that sysfs does not list, pseudo-terminals among them,
// are left to tcgetattr to judge once open.
bool plainlyNoTerminal(const QByteArray &path)
{
    struct stat st{};
    if (::stat(path.constData(), &st) != 0)
        return false;
    if (!S_ISCHR(st.st_mode))
        return true;
    const QByteArray subsystem = "/sys/dev/char/" + QByteArray::number(major(st.st_rdev)) + ':'
        + QByteArray::number(minor(st.st_rdev)) + "/subsystem";
    char target[PATH_MAX];
    const ssize_t size = ::readlink(subsystem.constData(), target, sizeof target);
    return size > 0 && !QByteArrayView(target, size).endsWith("/tty");
}

int pollTimeout(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// The pid in a UUCP lock file: ASCII decimal (HDB style, "%10d\n") or a
// binary int of exactly four bytes (the older style). 0 when neither.
pid_t lockFilePid(const char *fileName)
{
    const int fd = ::open(fileName, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::array<char, 64> buffer{};
    ssize_t size;
    do {
        size = ::read(fd, buffer.data(), buffer.size());
    } while (size < 0 && errno == EINTR);
    ::close(fd);
    if (size <= 0)
        return 0;

    const QByteArray text = QByteArray(buffer.data(), size).trimmed();
    bool ok = false;
    const long ascii = text.toLong(&ok);
    if (ok)
        return ascii > 0 && ascii <= INT_MAX ? pid_t(ascii) : 0;
    if (size == 4) {
        std::int32_t binary = 0;
        std::memcpy(&binary, buffer.data(), sizeof binary);
        return binary > 0 ? pid_t(binary) : 0;
    }
    return 0;
}

// A lock file left by minicom, cu and the like whose owner still runs. A lock
// naming no running process is stale and does not count; Kuvora itself never
// writes one.
bool heldByUucpLock(const QByteArray &devicePath)
{
    const QByteArray resolved = followDeviceLinks(devicePath);
    const QByteArray name = resolved.mid(resolved.lastIndexOf('/') + 1);
    if (name.isEmpty())
        return false;

    for (const char *dir : {"/run/lock", "/var/lock"}) {
        const QByteArray lockFile = QByteArray(dir) + "/LCK.." + name;
        const pid_t pid = lockFilePid(lockFile.constData());
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid, 0) == 0 || errno == EPERM)
            return true;
    }
    return false;
}

} // namespace

SerialPort::SerialPort(std::chrono::milliseconds writeTimeout)
    : writeTimeout(writeTimeout)
{
}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const QString &portName)
{
    close();
    lastOpenError = OpenError::None;
    lastErrno = 0;
    path = devicePathForPort(portName);
    if (path.isEmpty())
        return fail(-1, OpenError::NoSuchName, 0);

    if (plainlyNoTerminal(path))
        return fail(-1, OpenError::NotATerminal, ENOTTY);

    int handle;
    do {
        handle = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        const int err = errno;
        // A FIFO or socket that appeared since gives ENXIO here.
        if ((err == ENXIO || err == EISDIR) && plainlyNoTerminal(path))
            return fail(-1, OpenError::NotATerminal, err);
        return fail(-1, errorForErrno(err), err);
    }

    struct stat st{};
    if (::fstat(handle, &st) != 0)
        return fail(handle, OpenError::Other, errno);
    if (!S_ISCHR(st.st_mode))
        return fail(handle, OpenError::NotATerminal, ENOTTY);
    termios settings{};
    if (::tcgetattr(handle, &settings) != 0)
        return fail(handle, OpenError::NotATerminal, errno);

    // As root, a port that another program set exclusive opens all the same.
    int exclusive = 0;
    if (::ioctl(handle, TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
        return fail(handle, OpenError::Busy, EBUSY);
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0)
        return fail(handle, errorForErrno(errno), errno);
    if (heldByUucpLock(path))
        return fail(handle, OpenError::Busy, EBUSY);
    if (::ioctl(handle, TIOCEXCL) != 0)
        return fail(handle, OpenError::Other, errno);

    // Output post-processing would turn the LF of the dial command into CR LF,
    // and echo would send the modem's own answers back to it, where a byte
    // arriving while it dials cancels the dial.
    termios raw = settings;
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL);
    if (::tcsetattr(handle, TCSANOW, &raw) != 0) {
        const int err = errno;
        ::ioctl(handle, TIOCNXCL);
        return fail(handle, errorForErrno(err), err);
    }

    fd = handle;
    savedSettings = settings;
    settingsSaved = true;
    return true;
}

bool SerialPort::fail(int handle, OpenError error, int err)
{
    if (handle >= 0)
        ::close(handle);
    lastOpenError = error;
    lastErrno = err;
    return false;
}

bool SerialPort::write(QByteArrayView bytes)
{
    if (fd < 0)
        return false;
    const auto deadline = Clock::now() + writeTimeout;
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
            return false; // EIO once the other end is gone
        // The port takes no more for now (flow control, a full buffer).
        pollfd waiter{fd, POLLOUT, 0};
        const int ready = ::poll(&waiter, 1, pollTimeout(deadline));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 || Clock::now() >= deadline)
            return false;
    }
    return true;
}

void SerialPort::close()
{
    if (fd < 0)
        return;

    // Closing a serial port waits for its output to drain, without limit on a
    // stalled line: give it the write time-out, then throw the rest away.
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        const auto deadline = Clock::now() + writeTimeout;
        while (queued > 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
            if (::ioctl(fd, TIOCOUTQ, &queued) != 0)
                break;
        }
        if (queued > 0)
            ::tcflush(fd, TCOFLUSH);
    }

    if (settingsSaved)
        ::tcsetattr(fd, TCSANOW, &savedSettings);
    settingsSaved = false;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    fd = -1;
}

} // namespace dial
