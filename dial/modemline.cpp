// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/modemline.h"

#include "dial/directory.h"
#include "dial/filedescriptor.h"
#include "dial/procfiles.h"

#include <QByteArrayList>
#include <QByteArrayView>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dial {

namespace {

// Majors fixed by the kernel's device list (Documentation/admin-guide/devices.txt).
constexpr unsigned TtyMajor = 4;             // virtual consoles 0-63, then 8250 UARTs
constexpr unsigned LastVirtualConsole = 63;
constexpr unsigned AuxTtyMajor = 5;          // /dev/tty, /dev/console, /dev/ptmx
constexpr unsigned FirstPtySlaveMajor = 136; // Unix98 pseudo-terminal slaves: 136-143
constexpr unsigned LastPtySlaveMajor = 143;

// The inode number of the initial pid namespace, fixed by the kernel
// (PROC_PID_INIT_INO): every other pid namespace has another.
constexpr ino_t InitialPidNamespace = 0xEFFFFFFCU;

// Whether dev is the device of a devpts file system mounted here: one
// instance of the pseudo-terminals, whose numbers others repeat.
bool isDevptsInstance(const QList<QByteArrayList> &mounted, dev_t dev)
{
    for (const QByteArrayList &fields : mounted) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const qsizetype separator = fields.indexOf("-");
        if (separator < 0 || separator + 1 >= fields.size() || fields.at(separator + 1) != "devpts")
            continue;
        const QByteArrayList number = fields.value(2).split(':');
        bool majorOk = false;
        bool minorOk = false;
        if (number.size() == 2 && makedev(number.at(0).toUInt(&majorOk), number.at(1).toUInt(&minorOk)) == dev
            && majorOk && minorOk)
            return true;
    }
    return false;
}

// The tty_nr of /proc/<pid>/stat, in the kernel's own encoding of a device number.
bool sameTty(unsigned long long ttyNr, dev_t rdev)
{
    const unsigned ttyMajor = unsigned((ttyNr >> 8) & 0xfff);
    const unsigned ttyMinor = unsigned((ttyNr & 0xff) | ((ttyNr >> 12) & 0xfff00));
    return ttyNr != 0 && ttyMajor == major(rdev) && ttyMinor == minor(rdev);
}

// Whether a process, whose controlling terminal has the number of the line
// judged, has it on another devpts instance: it holds that terminal open only
// there. A process that holds it open nowhere cannot show its instance.
bool terminalOnOtherInstance(int procFd, const QByteArray &pid, dev_t rdev, dev_t instance)
{
    Directory fds(procFd, (pid + "/fd").constData());
    if (!fds)
        return false;
    bool elsewhere = false;
    bool here = false;
    struct stat st{};
    while (fds.nextFile(st)) {
        if (S_ISCHR(st.st_mode) && st.st_rdev == rdev)
            (st.st_dev == instance ? here : elsewhere) = true;
    }
    return elsewhere && !here;
}

enum class Session { None, Found, CannotTell };

// The controlling terminal (tty_nr) of the process named pid, from its stat
// in the /proc open as procFd: one open, one read into a buffer on the stack,
// parsed only as far as that field. The walk below does this for every
// process of the machine, before a dial's first byte.
bool controllingTerminal(int procFd, const char *pid, std::size_t pidLength, unsigned long long &ttyNr)
{
    static constexpr char StatName[] = "/stat";
    char path[32];
    if (pidLength + sizeof StatName > sizeof path)
        return false;
    std::memcpy(path, pid, pidLength);
    std::memcpy(path + pidLength, StatName, sizeof StatName);
    const int file = ::openat(procFd, path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;
    // pid (comm) state ppid pgrp session tty_nr ...: the command name is at
    // most 64 bytes (a kernel thread's full name), the fields before tty_nr
    // a few numbers, so that 512 bytes always hold tty_nr.
    char stat[512];
    ssize_t size = 0;
    do {
        size = ::read(file, stat, sizeof stat - 1);
    } while (size < 0 && errno == EINTR);
    ::close(file);
    if (size <= 0)
        return false;
    stat[size] = '\0';
    // After the command name in parentheses, which may hold anything.
    const char *field = std::strrchr(stat, ')');
    if (!field)
        return false;
    for (int skipped = 0; skipped < 5; ++skipped) {
        field = std::strchr(field, ' ');
        if (!field)
            return false;
        ++field;
    }
    unsigned long long value = 0;
    const char *digit = field;
    for (; *digit >= '0' && *digit <= '9'; ++digit) {
        if (value > (ULLONG_MAX - 9) / 10)
            return false;
        value = value * 10 + unsigned(*digit - '0');
    }
    if (digit == field || (*digit != ' ' && *digit != '\0' && *digit != '\n'))
        return false;
    ttyNr = value;
    return true;
}

// Whether name is a process's folder in /proc: a decimal number without a
// leading zero, the process's pid. Everything else there (self, thread-self,
// the kernel's own files and folders) is none.
bool processNumber(const char *name, pid_t &pid, std::size_t &length)
{
    if (name[0] < '1' || name[0] > '9')
        return false;
    long long number = 0;
    std::size_t i = 0;
    for (; name[i] >= '0' && name[i] <= '9'; ++i) {
        number = number * 10 + (name[i] - '0');
        if (number > INT_MAX)
            return false;
    }
    pid = pid_t(number);
    length = i;
    return name[i] == '\0';
}

// Whether /proc numbers processes as this process does: it shows this
// process under its own number (selfName, its "self"), and its pid namespace
// is this process's (NSpid lists one number). getsid() then answers for the
// numbers it lists.
bool numbersAsThisProcess(const QByteArray &proc, const char *selfName)
{
    char own[32];
    if (std::snprintf(own, sizeof own, "%d", int(::getpid())) >= int(sizeof own) || std::strcmp(own, selfName) != 0)
        return false;
    for (const QByteArray &line : readSmallFile(proc + "/self/status").split('\n')) {
        if (line.startsWith("NSpid:"))
            return line.mid(6).simplified().split(' ').size() == 1;
    }
    return false;
}

// Whether the terminal st is some session's controlling terminal, as far as
// this process's /proc can tell.
//
// A process has a controlling terminal only as a member of the session whose
// leader took it, and only while the leader has it: the kernel takes it from
// the whole session when the leader gives it up, ends or is hung up on, and
// a process that leaves the session (setsid) leaves it too. So where
// getsid() answers for /proc's numbers, only the leaders of sessions (a
// session's id is its leader's pid) are read; the other processes are
// skipped at the cost of one system call. A session with no number here
// (0) is the kernel's own (its threads, the helpers it starts), which has
// no terminal, where this is the first pid namespace; in another it may be
// a session outside it, whose members inside are then read.
//
// It lists /proc with getdents64 into one large buffer (a few calls for
// thousands of processes), skips what is no process's folder by its name and
// type alone, opens each stat relative to the open /proc, parses it on the
// stack, and stops at the first process that has the line as its terminal.
// Threads are not listed in /proc itself, only their thread group, which
// shares one controlling terminal.
Session sessionOf(const struct stat &st, const QByteArray &proc, const QList<QByteArrayList> &mounted)
{
    if (procHidesProcesses(mounted, proc))
        return Session::CannotTell;
    // This process as /proc numbers it: a /proc of another pid namespace does not show it.
    char self[32];
    const ssize_t selfSize = ::readlink((proc + "/self").constData(), self, sizeof self - 1);
    if (selfSize <= 0)
        return Session::CannotTell;
    self[selfSize] = '\0';
    // Pseudo-terminals of another devpts instance repeat this one's numbers.
    const bool instanced = isDevptsInstance(mounted, st.st_dev);
    const bool leadersOnly = numbersAsThisProcess(proc, self);
    struct stat ns{};
    const bool firstNamespace = leadersOnly && ::stat((proc + "/self/ns/pid").constData(), &ns) == 0
        && ns.st_ino == InitialPidNamespace;

    const FileDescriptor dir(::open(proc.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return Session::CannotTell;
    // One allocation for the whole walk; 64 KiB hold some 2 500 entries.
    constexpr std::size_t ListSize = 64 << 10;
    const std::unique_ptr<char[]> list(new char[ListSize]);
    bool sawSelf = false;
    for (;;) {
        const ssize_t size = ::getdents64(dir.get(), list.get(), ListSize);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            return Session::CannotTell;
        if (size == 0)
            break;
        for (ssize_t at = 0; at < size;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(list.get() + at);
            at += entry->d_reclen;
            pid_t pid = 0;
            std::size_t length = 0;
            if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || !processNumber(entry->d_name, pid, length))
                continue;
            sawSelf = sawSelf || std::strcmp(entry->d_name, self) == 0;
            if (leadersOnly) {
                const pid_t session = ::getsid(pid);
                if ((session > 0 && session != pid) || (session == 0 && firstNamespace))
                    continue;
            }
            unsigned long long ttyNr = 0;
            if (!controllingTerminal(dir.get(), entry->d_name, length, ttyNr) || !sameTty(ttyNr, st.st_rdev))
                continue;
            if (instanced && terminalOnOtherInstance(dir.get(), QByteArray(entry->d_name, qsizetype(length)),
                                                     st.st_rdev, st.st_dev))
                continue;
            return Session::Found;
        }
    }
    return sawSelf ? Session::None : Session::CannotTell;
}

// Whether this process runs in a pid namespace other than the first: its
// /proc then shows only the namespace's sessions, never those outside.
bool inPrivatePidNamespace(const QByteArray &proc)
{
    // NSpid lists this process's pid in each namespace from /proc's own down.
    for (const QByteArray &line : readSmallFile(proc + "/self/status").split('\n')) {
        if (line.startsWith("NSpid:") && line.mid(6).simplified().split(' ').size() > 1)
            return true;
    }
    struct stat ns{};
    return ::stat((proc + "/self/ns/pid").constData(), &ns) != 0 || ns.st_ino != InitialPidNamespace;
}

// Why no pseudo-terminal at all can be shown to be free, with /proc there:
// sessions outside what it shows (another pid namespace's, other users'
// where it hides them) could have any of them.
Refusal everyPseudoTerminalRefused(const QByteArray &proc, const QList<QByteArrayList> &mounted)
{
    if (inPrivatePidNamespace(proc))
        return Refusal::PidNamespace;
    if (procHidesProcesses(mounted, proc))
        return Refusal::SessionTerminal;
    return Refusal::None;
}

// Whether /proc is there and shows this process: the open goes through
// /proc/self/fd, and the checks for sessions through the rest of it.
bool procShowsThisProcess(const QByteArray &proc)
{
    struct stat fds{};
    return ::stat((proc + "/self/fd").constData(), &fds) == 0 && S_ISDIR(fds.st_mode);
}

// The device numbers of the lines the kernel lists as its consoles; tty0
// stands for the virtual console in front, which it names in turn.
QList<dev_t> kernelConsoles(const QByteArray &sysfs)
{
    QList<dev_t> numbers;
    const QByteArray ttys = sysfs + "/class/tty/";
    QByteArrayList names = readSmallFile(ttys + "console/active").simplified().split(' ');
    QByteArrayList seen;
    for (qsizetype i = 0; i < names.size() && i < 64; ++i) {
        const QByteArray name = names.at(i);
        if (name.isEmpty() || name.startsWith('.') || name.contains('/') || seen.contains(name))
            continue;
        seen.append(name);
        const QByteArray active = readSmallFile(ttys + name + "/active").simplified();
        if (!active.isEmpty())
            names.append(active.split(' '));
        const QByteArrayList number = readSmallFile(ttys + name + "/dev").trimmed().split(':');
        bool majorOk = false;
        bool minorOk = false;
        const unsigned devMajor = number.value(0).toUInt(&majorOk);
        const unsigned devMinor = number.value(1).toUInt(&minorOk);
        if (number.size() == 2 && majorOk && minorOk)
            numbers.append(makedev(devMajor, devMinor));
    }
    return numbers;
}

} // namespace

OpenFailure pseudoTerminalsRefused(const QByteArray &proc)
{
    OpenFailure why;
    if (!procShowsThisProcess(proc)) {
        why.kind = OpenError::NoProc;
    } else if (const Refusal rule = everyPseudoTerminalRefused(proc, mountInfo(proc)); rule != Refusal::None) {
        why.kind = OpenError::NotAModemLine;
        why.refusal = rule;
    }
    return why;
}

bool isPseudoTerminalSlave(dev_t rdev)
{
    return major(rdev) >= FirstPtySlaveMajor && major(rdev) <= LastPtySlaveMajor;
}

OpenFailure judgeModemLine(const struct stat &st, const QByteArray &sysfs, const QByteArray &proc)
{
    const auto refuse = [](Refusal rule) {
        OpenFailure why;
        why.kind = OpenError::NotAModemLine;
        why.refusal = rule;
        return why;
    };
    if (!S_ISCHR(st.st_mode)) {
        OpenFailure why;
        why.kind = OpenError::NotATerminal;
        why.errnoValue = S_ISDIR(st.st_mode) ? EISDIR : ENOTTY;
        return why;
    }

    const unsigned devMajor = major(st.st_rdev);
    const unsigned devMinor = minor(st.st_rdev);
    if (devMajor == TtyMajor && devMinor <= LastVirtualConsole)
        return refuse(Refusal::VirtualConsole);
    if (devMajor == AuxTtyMajor && devMinor == 0)
        return refuse(Refusal::OwnTerminal);
    if (devMajor == AuxTtyMajor && devMinor == 1)
        return refuse(Refusal::Console);
    if (devMajor == AuxTtyMajor && devMinor == 2)
        return refuse(Refusal::PtyMultiplexer);
    if (kernelConsoles(sysfs).contains(st.st_rdev))
        return refuse(Refusal::KernelConsole);
    if (!procShowsThisProcess(proc)) {
        OpenFailure why;
        why.kind = OpenError::NoProc;
        return why;
    }
    if (isPseudoTerminalSlave(st.st_rdev)) {
        const QList<QByteArrayList> mounted = mountInfo(proc);
        if (const Refusal rule = everyPseudoTerminalRefused(proc, mounted); rule != Refusal::None)
            return refuse(rule);
        return sessionOf(st, proc, mounted) == Session::None ? OpenFailure{} : refuse(Refusal::SessionTerminal);
    }

    // sysfs lists every character device by number, whatever its name in
    // /dev (a link, a bind mount, a node made by hand).
    const QByteArray entry = sysfs + "/dev/char/" + QByteArray::number(devMajor) + ':' + QByteArray::number(devMinor);
    char target[PATH_MAX];
    const ssize_t size = ::readlink((entry + "/subsystem").constData(), target, sizeof target);
    if (size <= 0)
        return refuse(Refusal::Unvouched);
    if (!QByteArrayView(target, size).endsWith("/tty")) {
        OpenFailure why;
        why.kind = OpenError::NotATerminal;
        why.errnoValue = ENOTTY;
        return why;
    }
    struct stat device{};
    if (::stat((entry + "/device").constData(), &device) != 0)
        return refuse(Refusal::NoSerialHardware);
    // A getty's line. Where /proc cannot show every session, a serial line
    // is still taken: hardware lines belong to the group dialout, which a
    // getty's line leaves for root and tty.
    if (sessionOf(st, proc, mountInfo(proc)) == Session::Found)
        return refuse(Refusal::SessionTerminal);
    return {};
}

} // namespace dial
