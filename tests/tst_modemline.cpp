// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Which devices a dial may open. The judgement is checked against a sysfs
// tree made for the test, so that every kind of device can be named on any
// machine; and, in a private /dev (tests/privatedev.sh, as root), against
// device nodes made with mknod, where an inotify watch on /dev sees whether
// anything refused was ever opened for writing.
#include "dial/modemline.h"
#include "dial/serialport.h"
#include "support/pseudoterminal.h"
#include "support/sessionterminal.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using dial::OpenError;
using dial::Refusal;

namespace {

enum class Kind { Character, Block, Fifo, Regular, Directory, Socket };

// What sysfs shows for a character device number.
enum class Sysfs { Absent, SerialLine, TerminalOnly, OtherSubsystem };

// What /proc shows: this process alone, and perhaps a session whose terminal
// is the line judged; this process in a pid namespace below the first; or
// nothing at all.
enum class Proc { Plain, SessionOnLine, PrivatePidNamespace, Absent };

struct stat nodeStat(Kind kind, unsigned devMajor = 0, unsigned devMinor = 0)
{
    struct stat st{};
    switch (kind) {
    case Kind::Character: st.st_mode = S_IFCHR | 0660; break;
    case Kind::Block: st.st_mode = S_IFBLK | 0660; break;
    case Kind::Fifo: st.st_mode = S_IFIFO | 0600; break;
    case Kind::Regular: st.st_mode = S_IFREG | 0644; break;
    case Kind::Directory: st.st_mode = S_IFDIR | 0755; break;
    case Kind::Socket: st.st_mode = S_IFSOCK | 0755; break;
    }
    st.st_rdev = makedev(devMajor, devMinor);
    return st;
}

// A sysfs tree of the test's own: dev/char/<major>:<minor> with a subsystem
// link and, for a serial line, a device link, as the kernel lays them out.
class FakeSysfs final
{
public:
    FakeSysfs()
    {
        QDir(dir.path()).mkpath(QStringLiteral("class/tty"));
        QDir(dir.path()).mkpath(QStringLiteral("class/mem"));
        QDir(dir.path()).mkpath(QStringLiteral("devices/platform/serial8250"));
        QDir(dir.path()).mkpath(QStringLiteral("dev/char"));
    }
    QByteArray root() const { return QFile::encodeName(dir.path()); }
    bool isValid() const { return dir.isValid(); }

    // The kernel's consoles, as console=tty0 console=ttyS0 would list them,
    // over a few named lines; tty0 names the virtual console in front.
    void setConsoles(const QByteArray &active)
    {
        const std::pair<const char *, const char *> lines[] = {
            {"tty0", "4:0"}, {"tty1", "4:1"}, {"ttyS0", "4:64"}, {"ttyS1", "4:65"}, {"ttyUSB0", "188:0"}};
        for (const auto &[name, number] : lines) {
            const QString folder = dir.filePath(QStringLiteral("class/tty/") + QLatin1String(name));
            QDir().mkpath(folder);
            write(folder + QStringLiteral("/dev"), QByteArray(number) + '\n');
        }
        write(dir.filePath(QStringLiteral("class/tty/tty0/active")), "tty1\n");
        QDir().mkpath(dir.filePath(QStringLiteral("class/tty/console")));
        write(dir.filePath(QStringLiteral("class/tty/console/active")), active + '\n');
    }

    void add(unsigned devMajor, unsigned devMinor, Sysfs shown)
    {
        if (shown == Sysfs::Absent)
            return;
        const QString entry = dir.filePath(QStringLiteral("dev/char/%1:%2").arg(devMajor).arg(devMinor));
        QDir().mkpath(entry);
        QFile::link(dir.filePath(shown == Sysfs::OtherSubsystem ? QStringLiteral("class/mem") : QStringLiteral("class/tty")),
                    entry + QStringLiteral("/subsystem"));
        if (shown == Sysfs::SerialLine)
            QFile::link(dir.filePath(QStringLiteral("devices/platform/serial8250")), entry + QStringLiteral("/device"));
    }

private:
    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QTemporaryDir dir;
};

// A /proc of the test's own: "self" names this process's folder, with the
// files the judgement reads, and perhaps a second process whose session has
// the line judged as its terminal; and others processes without one.
class FakeProc final
{
public:
    FakeProc(Proc shown, unsigned devMajor, unsigned devMinor, int others = 0)
    {
        if (shown == Proc::Absent)
            return;
        const QString self = dir.filePath(QStringLiteral("4242"));
        QDir().mkpath(self + QStringLiteral("/fd"));
        QFile::link(QStringLiteral("4242"), dir.filePath(QStringLiteral("self")));
        write(self + QStringLiteral("/stat"), "4242 (tst_modemline) S 1 4242 4242 0 -1 0\n");
        write(self + QStringLiteral("/status"), shown == Proc::PrivatePidNamespace ? "NSpid:\t31337\t4242\n"
                                                                                   : "NSpid:\t4242\n");
        write(self + QStringLiteral("/mountinfo"), "");
        for (int pid = 10000; pid < 10000 + others; ++pid) {
            const QString folder = dir.filePath(QString::number(pid));
            QDir().mkpath(folder);
            write(folder + QStringLiteral("/stat"), QByteArray::number(pid) + " (sleep) S 1 " + QByteArray::number(pid)
                                                         + ' ' + QByteArray::number(pid) + " 0 -1 4194560\n");
        }
        if (shown == Proc::SessionOnLine) {
            // tty_nr in the kernel's encoding: minor's low byte, major, minor's high bits.
            const unsigned long long ttyNr = (devMinor & 0xff) | (devMajor << 8) | ((devMinor & ~0xffULL) << 12);
            QDir().mkpath(dir.filePath(QStringLiteral("777")));
            write(dir.filePath(QStringLiteral("777/stat")),
                  "777 (agetty) S 1 777 777 " + QByteArray::number(ttyNr) + " 777 4194560\n");
        }
    }
    QByteArray root() const { return QFile::encodeName(dir.path()); }
    bool isValid() const { return dir.isValid(); }

private:
    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QTemporaryDir dir;
};

// Whether sysfs itself shows a real serial line behind the number: such
// devices are judged, never opened, by the tests.
bool realSerialLine(dev_t rdev)
{
    struct stat st{};
    const QByteArray device = "/sys/dev/char/" + QByteArray::number(major(rdev)) + ':' + QByteArray::number(minor(rdev)) + "/device";
    return ::stat(device.constData(), &st) == 0;
}

// Names of the files in /dev that were opened for writing and closed again.
class WriteWatch final
{
public:
    explicit WriteWatch(const char *dir)
    {
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0)
            ::inotify_add_watch(fd, dir, IN_CLOSE_WRITE);
    }
    ~WriteWatch()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool isValid() const { return fd >= 0; }
    QByteArrayList closedAfterWriting()
    {
        QByteArrayList names;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t size = ::read(fd, buffer, sizeof buffer);
            if (size <= 0)
                return names;
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0)
                    names.append(QByteArray(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd = -1;
};

bool inPrivateDev()
{
    return qEnvironmentVariableIsSet("KUVORA_PRIVATE_DEV") && ::geteuid() == 0;
}

} // namespace

class TestModemLine final : public QObject
{
    Q_OBJECT

private slots:
    void judgement_data();
    void judgement();
    void pseudoTerminals();
    void otherDevptsInstance();
    void sessionAmongManyProcesses();
    void withoutSysfs();
    void generatedJudgements();
    void privateDevNodes_data();
    void privateDevNodes();
    void generatedPrivateDevNodes();
};

void TestModemLine::judgement_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<unsigned>("devMajor");
    QTest::addColumn<unsigned>("devMinor");
    QTest::addColumn<Sysfs>("shown");
    QTest::addColumn<QByteArray>("consoles"); // the kernel's console list; empty: none listed
    QTest::addColumn<Proc>("proc");
    QTest::addColumn<OpenError>("error");
    QTest::addColumn<Refusal>("refusal");

    const auto row = [](const char *name, Kind kind, unsigned devMajor, unsigned devMinor, Sysfs shown,
                        OpenError error, Refusal refusal) {
        QTest::newRow(name) << kind << devMajor << devMinor << shown << QByteArray() << Proc::Plain << error
                            << refusal;
    };
    const auto machineRow = [](const char *name, unsigned devMajor, unsigned devMinor, Sysfs shown,
                               const QByteArray &consoles, Proc proc, OpenError error, Refusal refusal) {
        QTest::newRow(name) << Kind::Character << devMajor << devMinor << shown << consoles << proc << error
                            << refusal;
    };
    using K = Kind;
    using S = Sysfs;
    using E = OpenError;
    using R = Refusal;
    row("8250 UART ttyS0", K::Character, 4, 64, S::SerialLine, E::None, R::None);
    row("USB serial ttyUSB0", K::Character, 188, 0, S::SerialLine, E::None, R::None);
    row("CDC-ACM modem ttyACM0", K::Character, 166, 0, S::SerialLine, E::None, R::None);
    row("Bluetooth rfcomm0", K::Character, 216, 0, S::SerialLine, E::None, R::None);
    // sysfs lists virtual consoles with a device link of their own on some
    // machines: the numbers decide first.
    row("virtual console tty0", K::Character, 4, 0, S::SerialLine, E::NotAModemLine, R::VirtualConsole);
    row("virtual console tty1", K::Character, 4, 1, S::TerminalOnly, E::NotAModemLine, R::VirtualConsole);
    row("virtual console tty63", K::Character, 4, 63, S::TerminalOnly, E::NotAModemLine, R::VirtualConsole);
    row("/dev/tty", K::Character, 5, 0, S::TerminalOnly, E::NotAModemLine, R::OwnTerminal);
    row("/dev/console", K::Character, 5, 1, S::TerminalOnly, E::NotAModemLine, R::Console);
    row("/dev/ptmx", K::Character, 5, 2, S::TerminalOnly, E::NotAModemLine, R::PtyMultiplexer);
    row("terminal without hardware", K::Character, 4, 65, S::TerminalOnly, E::NotAModemLine, R::NoSerialHardware);
    row("UART number unknown to sysfs", K::Character, 4, 66, S::Absent, E::NotAModemLine, R::Unvouched);
    row("watchdog", K::Character, 10, 130, S::Absent, E::NotAModemLine, R::Unvouched);
    row("/dev/null", K::Character, 1, 3, S::OtherSubsystem, E::NotATerminal, R::None);
    row("block device with a UART's numbers", K::Block, 4, 64, S::SerialLine, E::NotATerminal, R::None);
    row("FIFO", K::Fifo, 0, 0, S::Absent, E::NotATerminal, R::None);
    row("regular file", K::Regular, 0, 0, S::Absent, E::NotATerminal, R::None);
    row("directory", K::Directory, 0, 0, S::Absent, E::NotATerminal, R::None);
    row("socket", K::Socket, 0, 0, S::Absent, E::NotATerminal, R::None);

    // The kernel's consoles, and what /proc shows of the machine.
    using P = Proc;
    machineRow("serial console ttyS0", 4, 64, S::SerialLine, "tty0 ttyS0", P::Plain, E::NotAModemLine,
               R::KernelConsole);
    machineRow("serial console on USB serial", 188, 0, S::SerialLine, "ttyUSB0", P::Plain, E::NotAModemLine,
               R::KernelConsole);
    machineRow("UART beside the serial console", 4, 65, S::SerialLine, "tty0 ttyS0", P::Plain, E::None, R::None);
    machineRow("UART with only virtual consoles listed", 4, 64, S::SerialLine, "tty0", P::Plain, E::None, R::None);
    machineRow("a getty's UART", 4, 64, S::SerialLine, "", P::SessionOnLine, E::NotAModemLine, R::SessionTerminal);
    machineRow("a session on USB serial", 188, 0, S::SerialLine, "", P::SessionOnLine, E::NotAModemLine,
               R::SessionTerminal);
    machineRow("a session on another line", 4, 65, S::SerialLine, "", P::Plain, E::None, R::None);
    machineRow("pseudo-terminal seen from a private pid namespace", 136, 5, S::Absent, "", P::PrivatePidNamespace,
               E::NotAModemLine, R::PidNamespace);
    machineRow("UART seen from a private pid namespace", 4, 64, S::SerialLine, "", P::PrivatePidNamespace,
               E::None, R::None);
    machineRow("UART without /proc", 4, 64, S::SerialLine, "", P::Absent, E::NoProc, R::None);
    machineRow("pseudo-terminal without /proc", 136, 5, S::Absent, "", P::Absent, E::NoProc, R::None);
}

void TestModemLine::judgement()
{
    QFETCH(Kind, kind);
    QFETCH(unsigned, devMajor);
    QFETCH(unsigned, devMinor);
    QFETCH(Sysfs, shown);
    QFETCH(QByteArray, consoles);
    QFETCH(Proc, proc);
    QFETCH(OpenError, error);
    QFETCH(Refusal, refusal);

    FakeSysfs sysfs;
    QVERIFY(sysfs.isValid());
    sysfs.add(devMajor, devMinor, shown);
    if (!consoles.isEmpty())
        sysfs.setConsoles(consoles);
    FakeProc procfs(proc, devMajor, devMinor);
    QVERIFY(procfs.isValid());
    const dial::OpenFailure why = dial::judgeModemLine(nodeStat(kind, devMajor, devMinor), sysfs.root(), procfs.root());
    QCOMPARE(why.kind, error);
    QCOMPARE(why.refusal, refusal);

    // What refuses every pseudo-terminal, whatever its number, as the tests
    // that dial one ask it: without /proc, and from a private pid namespace.
    if (proc == Proc::Absent || proc == Proc::PrivatePidNamespace) {
        const dial::OpenFailure everyOne = dial::pseudoTerminalsRefused(procfs.root());
        QCOMPARE(everyOne.kind, proc == Proc::Absent ? OpenError::NoProc : OpenError::NotAModemLine);
        QCOMPARE(everyOne.refusal, proc == Proc::Absent ? Refusal::None : Refusal::PidNamespace);
    }
}

// A pseudo-terminal is a virtual modem while no session has it as its
// terminal; once a shell's session does, it is refused.
void TestModemLine::pseudoTerminals()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(pty.slavePath()).constData(), &st), 0);
    QCOMPARE(dial::judgeModemLine(st).kind, OpenError::None);

    {
        SessionOnTerminal shell(pty.slavePath());
        QVERIFY(shell.isValid());
        const dial::OpenFailure why = dial::judgeModemLine(st);
        QCOMPARE(why.kind, OpenError::NotAModemLine);
        QCOMPARE(why.refusal, Refusal::SessionTerminal);
    }
    QCOMPARE(dial::judgeModemLine(st).kind, OpenError::None);
}

// In a devpts instance of its own (a container's /dev/pts), a pseudo-terminal
// has the same number as one of the host's: while a shell's session has the
// host's, the other is still free, and the host's still refused. Run in a
// child with a private mount namespace, as root; skipped elsewhere.
void TestModemLine::otherDevptsInstance()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    if (::geteuid() != 0)
        QSKIP("needs root, to mount a devpts instance of its own");
    PseudoTerminal host;
    QVERIFY2(host.isValid(), qPrintable(host.errorString()));
    struct stat hostSt{};
    QCOMPARE(::stat(QFile::encodeName(host.slavePath()).constData(), &hostSt), 0);
    SessionOnTerminal shell(host.slavePath());
    QVERIFY(shell.isValid());
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    const QByteArray where = QFile::encodeName(mountPoint.path());

    enum Outcome { Accepted = 0, Refused = 1, HostAccepted = 2, OtherNumber = 3, NoInstance = 77 };
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("devpts", where.constData(), "devpts", 0, "newinstance,ptmxmode=0666,mode=0620") != 0)
            ::_exit(NoInstance);
        // Masters are numbered from 0 in a new instance: open them up to the host's number.
        const QByteArray ptmx = where + "/ptmx";
        int master = -1;
        for (unsigned i = 0; i <= minor(hostSt.st_rdev) + 256 * (major(hostSt.st_rdev) - 136); ++i) {
            master = ::open(ptmx.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (master < 0 || ::unlockpt(master) != 0)
                ::_exit(NoInstance);
        }
        unsigned number = 0;
        if (::ioctl(master, TIOCGPTN, &number) != 0)
            ::_exit(NoInstance);
        struct stat st{};
        if (::stat((where + '/' + QByteArray::number(number)).constData(), &st) != 0 || st.st_rdev != hostSt.st_rdev)
            ::_exit(OtherNumber);
        if (dial::judgeModemLine(hostSt).refusal != Refusal::SessionTerminal)
            ::_exit(HostAccepted);
        ::_exit(dial::judgeModemLine(st).kind == OpenError::None ? Accepted : Refused);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoInstance)
        QSKIP("no devpts instance of its own could be mounted here");
    QCOMPARE(WEXITSTATUS(status), int(Accepted));
}

// A getty's line among more processes than one listing of /proc holds (as
// a busy machine has them): refused wherever its process is listed; free
// where no session has it.
void TestModemLine::sessionAmongManyProcesses()
{
    FakeSysfs sysfs;
    QVERIFY(sysfs.isValid());
    sysfs.add(4, 64, Sysfs::SerialLine);
    FakeProc procfs(Proc::Plain, 4, 64, 3000);
    QVERIFY(procfs.isValid());
    // The getty is the process listed last, past what one listing holds.
    QByteArray last;
    {
        DIR *dir = ::opendir(procfs.root().constData());
        QVERIFY(dir);
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
                last = entry->d_name;
        }
        ::closedir(dir);
    }
    QVERIFY(!last.isEmpty());
    const auto getty = [&](unsigned long long ttyNr) {
        QFile stat(QFile::decodeName(procfs.root() + '/' + last + "/stat"));
        return stat.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && stat.write(last + " (agetty) S 1 " + last + ' ' + last + ' ' + QByteArray::number(ttyNr) + " -1 4194560\n") > 0;
    };
    const struct stat st = nodeStat(Kind::Character, 4, 64);
    QVERIFY(getty((4 << 8) | 64));
    dial::OpenFailure why = dial::judgeModemLine(st, sysfs.root(), procfs.root());
    QCOMPARE(why.kind, OpenError::NotAModemLine);
    QCOMPARE(why.refusal, Refusal::SessionTerminal);

    // The getty on no terminal: no session has the line.
    QVERIFY(getty(0));
    why = dial::judgeModemLine(st, sysfs.root(), procfs.root());
    QCOMPARE(why.kind, OpenError::None);
    QCOMPARE(why.refusal, Refusal::None);
}

// A chroot or container without /sys: no device can be vouched for.
void TestModemLine::withoutSysfs()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const dial::OpenFailure why = dial::judgeModemLine(nodeStat(Kind::Character, 4, 64), QFile::encodeName(empty.path()));
    QCOMPARE(why.kind, OpenError::NotAModemLine);
    QCOMPARE(why.refusal, Refusal::Unvouched);
}

// Over generated nodes and sysfs trees: only character devices that sysfs
// shows as serial lines are accepted (pseudo-terminals have their own test),
// and no virtual console, /dev/tty, /dev/console or /dev/ptmx ever is.
void TestModemLine::generatedJudgements()
{
    QRandomGenerator random(20261217);
    const unsigned majors[] = {1, 2, 3, 4, 5, 7, 10, 166, 188, 204, 216, 240, 254};
    FakeSysfs sysfs;
    QVERIFY(sysfs.isValid());
    QHash<QPair<unsigned, unsigned>, Sysfs> shownFor;
    for (int i = 0; i < 3000; ++i) {
        const Kind kind = Kind(random.bounded(6));
        const unsigned devMajor = random.bounded(4) == 0 ? random.bounded(1, 512) : majors[random.bounded(int(std::size(majors)))];
        const unsigned devMinor = random.bounded(4) == 0 ? random.bounded(1 << 20) : random.bounded(80);
        if (devMajor >= 136 && devMajor <= 143)
            continue;
        const auto number = qMakePair(devMajor, devMinor);
        if (!shownFor.contains(number)) {
            shownFor.insert(number, Sysfs(random.bounded(4)));
            sysfs.add(devMajor, devMinor, shownFor.value(number));
        }
        const dial::OpenFailure why = dial::judgeModemLine(nodeStat(kind, devMajor, devMinor), sysfs.root());
        const QString what = QStringLiteral("kind %1, %2:%3, sysfs %4")
                                 .arg(int(kind)).arg(devMajor).arg(devMinor).arg(int(shownFor.value(number)));
        const bool accepted = why.kind == OpenError::None;
        const bool fixedRefusal = (devMajor == 4 && devMinor < 64) || (devMajor == 5 && devMinor < 3);
        QVERIFY2(!accepted || kind == Kind::Character, qPrintable(what));
        QVERIFY2(!accepted || shownFor.value(number) == Sysfs::SerialLine, qPrintable(what));
        QVERIFY2(!accepted || !fixedRefusal, qPrintable(what));
        QVERIFY2(accepted || why.kind == OpenError::NotATerminal || why.refusal != Refusal::None, qPrintable(what));
        if (kind == Kind::Character && shownFor.value(number) == Sysfs::SerialLine && !fixedRefusal)
            QVERIFY2(accepted, qPrintable(what));
    }
}

void TestModemLine::privateDevNodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<unsigned>("devMajor");
    QTest::addColumn<unsigned>("devMinor");
    QTest::addColumn<OpenError>("error");
    QTest::addColumn<Refusal>("refusal");

    const auto row = [](const char *name, Kind kind, unsigned devMajor, unsigned devMinor, OpenError error,
                        Refusal refusal) {
        QTest::newRow(name) << QString::fromLatin1(name) << kind << devMajor << devMinor << error << refusal;
    };
    using K = Kind;
    using E = OpenError;
    using R = Refusal;
    row("tty0", K::Character, 4, 0, E::NotAModemLine, R::VirtualConsole);
    row("tty1", K::Character, 4, 1, E::NotAModemLine, R::VirtualConsole);
    row("tty63", K::Character, 4, 63, E::NotAModemLine, R::VirtualConsole);
    // Named like a serial line: the numbers decide, not the name.
    row("ttyS1", K::Character, 5, 1, E::NotAModemLine, R::Console);
    row("ttyUSB0", K::Character, 5, 0, E::NotAModemLine, R::OwnTerminal);
    row("ttyACM0", K::Character, 5, 2, E::NotAModemLine, R::PtyMultiplexer);
    row("modem", K::Character, 1, 3, E::NotATerminal, R::None);
    row("ttyS2", K::Block, 4, 66, E::NotATerminal, R::None);
    row("ttyS3", K::Fifo, 0, 0, E::NotATerminal, R::None);
    row("ttyS4", K::Regular, 0, 0, E::NotATerminal, R::None);
    row("ttyS5", K::Directory, 0, 0, E::NotATerminal, R::None);
    row("ttyS6", K::Socket, 0, 0, E::NotATerminal, R::None);
    row("unknown", K::Character, 240, 7, E::NotAModemLine, R::Unvouched);
}

// SerialPort::open on nodes made with mknod in a private /dev: refused for
// the rule in the table, and never opened for writing.
void TestModemLine::privateDevNodes()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(unsigned, devMajor);
    QFETCH(unsigned, devMinor);
    QFETCH(OpenError, error);
    QFETCH(Refusal, refusal);
    if (!inPrivateDev())
        QSKIP("needs a private /dev as root: run through tests/privatedev.sh");

    const QByteArray path = "/dev/" + name.toLatin1();
    const QByteArray link = path + "-link";
    int socket = -1;
    const auto cleanUp = qScopeGuard([&] {
        if (socket >= 0)
            ::close(socket);
        ::unlink(link.constData());
        if (kind == Kind::Directory)
            ::rmdir(path.constData());
        else
            ::unlink(path.constData());
    });
    const struct stat wanted = nodeStat(kind, devMajor, devMinor);
    switch (kind) {
    case Kind::Directory:
        QCOMPARE(::mkdir(path.constData(), 0755), 0);
        break;
    case Kind::Socket: {
        socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        break;
    }
    default:
        QCOMPARE(::mknod(path.constData(), wanted.st_mode, wanted.st_rdev), 0);
    }
    QCOMPARE(::symlink(path.constData(), link.constData()), 0);

    WriteWatch watch("/dev");
    QVERIFY(watch.isValid());
    for (const QByteArray &portName : {path, link}) {
        dial::SerialPort port;
        QVERIFY2(!port.open(QFile::decodeName(portName)), portName.constData());
        QCOMPARE(port.openError(), error);
        QCOMPARE(port.openFailure().refusal, refusal);
    }
    QCOMPARE(watch.closedAfterWriting(), QByteArrayList());
}

// Generated nodes in the private /dev, links to them and links to links:
// whatever is refused is never opened for writing, and only a pseudo-terminal
// slave or a line sysfs vouches for opens.
void TestModemLine::generatedPrivateDevNodes()
{
    if (!inPrivateDev())
        QSKIP("needs a private /dev as root: run through tests/privatedev.sh");
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    struct stat ptySt{};
    QCOMPARE(::stat(QFile::encodeName(pty.slavePath()).constData(), &ptySt), 0);

    QRandomGenerator random(17122026);
    const unsigned majors[] = {1, 4, 5, 7, 10, 136, 188, 240};
    WriteWatch watch("/dev");
    QVERIFY(watch.isValid());
    for (int i = 0; i < 300; ++i) {
        const QByteArray name = "node" + QByteArray::number(i);
        const QByteArray path = "/dev/" + name;
        const Kind kind = Kind(random.bounded(4)); // character, block, FIFO, regular
        unsigned devMajor = majors[random.bounded(int(std::size(majors)))];
        unsigned devMinor = random.bounded(70);
        if (random.bounded(5) == 0) { // the test's own pseudo-terminal, under another name
            devMajor = major(ptySt.st_rdev);
            devMinor = minor(ptySt.st_rdev);
        }
        const struct stat wanted = nodeStat(kind, devMajor, devMinor);
        // Devices sysfs shows as real serial hardware are this machine's own lines: not opened here.
        if (kind == Kind::Character && realSerialLine(wanted.st_rdev))
            continue;
        QCOMPARE(::mknod(path.constData(), wanted.st_mode, wanted.st_rdev), 0);
        QByteArray portName = path;
        for (int links = random.bounded(3); links > 0; --links) {
            const QByteArray link = portName + "-l";
            QCOMPARE(::symlink(portName.constData(), link.constData()), 0);
            portName = link;
        }

        dial::SerialPort port;
        const bool opened = port.open(QFile::decodeName(portName));
        port.close();
        const QByteArrayList written = watch.closedAfterWriting();
        const QString what = QStringLiteral("%1: kind %2, %3:%4, %5").arg(QString::fromLatin1(portName)).arg(int(kind))
                                 .arg(devMajor).arg(devMinor).arg(int(port.openError()));
        const bool ptySlave = kind == Kind::Character && wanted.st_rdev == ptySt.st_rdev;
        QVERIFY2(opened == ptySlave || (kind == Kind::Character && devMajor == 136 && !opened), qPrintable(what));
        QVERIFY2(opened ? written == QByteArrayList{name} : written.isEmpty(), qPrintable(what));
    }
}

QTEST_GUILESS_MAIN(TestModemLine)
#include "tst_modemline.moc"
