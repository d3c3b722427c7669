// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/activedial.h"
#include "dial/dialprocedure.h"
#include "dial/serialport.h"
#include "support/dialbytes.h"
#include "support/portstate.h"
#include "support/pseudoterminal.h"
#include "support/uucplockfile.h"
#include "support/recordingview.h"
#include "support/sessionterminal.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <atomic>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

using namespace std::chrono_literals;
using dial::DialMode;
using dial::SerialPort;

class TestDial final : public QObject
{
    Q_OBJECT

public:
    enum class Target {
        MissingDevice,
        EmptyName,
        TwoBlanks,
        RegularFile,
        LinkToRegularFile,
        Directory,
        FifoWithoutReader,
        FifoWithReader,
        Socket,
        DevNull,
        PortLockedByFlock,
        PortSetExclusive,
        PortWithAsciiLockFile,
        PortWithBinaryLockFile,
        ZeroInName,
        OwnTerminal,
        PtyMultiplexer,
        Console,
        VirtualConsole,
        SessionTerminal,
    };
    Q_ENUM(Target)

private slots:
    void successfulDial_data();
    void successfulDial();
    void portHeldOnlyDuringDial();
    void modemAnswersAreNotEchoed();
    void failedOpen_data();
    void failedOpen();
    void staleLockFileIgnored_data();
    void staleLockFileIgnored();
    void lockFileLinkNotFollowed();
    void blankInputChangesNothing_data();
    void blankInputChangesNothing();
    void otherEndReadsSlowly();
    void dialCommandNotSent_data();
    void dialCommandNotSent();
    void stalledPortEndsTheWrites();
    void otherEndGoneDuringPrompt();
    void manyDialsLeaveNoDescriptor();
    void endedFromOutside_data();
    void endedFromOutside();
    void secondReleaseWaitsForTheFirst();
    void keeperGivesThePortBack_data();
    void keeperGivesThePortBack();
};

void TestDial::successfulDial_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<DialMode>("mode");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("commandLine");

    QTest::newRow("tone") << "0215551234" << DialMode::Tone << QByteArray("ATDT0215551234\r\n") << "ATDT0215551234";
    QTest::newRow("pulse") << "0215551234" << DialMode::Pulse << QByteArray("ATDP0215551234\r\n") << "ATDP0215551234";
    QTest::newRow("empty number") << "" << DialMode::Tone << QByteArray("ATDT\r\n") << "ATDT";
    QTest::newRow("blanks and hyphens") << "0 21 5555-1234" << DialMode::Tone << QByteArray("ATDT0 21 5555-1234\r\n")
                                        << "ATDT0 21 5555-1234";
    QTest::newRow("line feed in the number") << "555\n1234" << DialMode::Tone << QByteArray("ATDT5551234\r\n")
                                             << "ATDT5551234";
    QTest::newRow("Windows-1252") << QStringLiteral("55é€中") << DialMode::Pulse << QByteArray("ATDP55\xe9\x80?\r\n")
                                  << QStringLiteral("ATDP55é€中");
}

// The other end gets the dial command while the prompt is up, the cancel text
// and hang-up after it, and not one byte more; post-processing, on for the
// terminal before and after, would have turned "\r\n" into "\r\r\n".
void TestDial::successfulDial()
{
    QFETCH(QString, number);
    QFETCH(DialMode, mode);
    QFETCH(QByteArray, command);
    QFETCH(QString, commandLine);

    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios before{};
    QVERIFY(pty.settings(&before));
    QVERIFY(before.c_oflag & OPOST);
    QVERIFY(before.c_oflag & ONLCR);

    RecordingView view;
    view.status << QStringLiteral("an earlier line");
    QByteArray atPrompt;
    QStringList statusAtPrompt;
    view.onPrompt = [&] {
        atPrompt = pty.receive(command.size());
        statusAtPrompt = view.status;
    };

    dial::runDial({pty.slavePath(), number, mode}, view);
    const QByteArray afterPrompt = pty.receive(CancelAndHangUp.size());

    QCOMPARE(atPrompt, command);
    QCOMPARE(afterPrompt, CancelAndHangUp);
    QCOMPARE(statusAtPrompt, QStringList({dial::TextDialling, commandLine, dial::TextWaiting}));
    QCOMPARE(view.status, QStringList({dial::TextDialling, commandLine, dial::TextWaiting, dial::TextReleased}));
    QCOMPARE(view.prompts, QStringList{dial::TextLiftHandset});
    QVERIFY(view.openFailures.isEmpty());
    QVERIFY(view.stalls.isEmpty());

    termios after{};
    QVERIFY(pty.settings(&after));
    QVERIFY(sameSettings(after, before));
}

// A modem echoes the command and answers "OK"; the terminal must not send
// any of that back while the port is held: only the dial's own bytes go out.
void TestDial::modemAnswersAreNotEchoed()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    RecordingView view;
    QByteArray atPrompt;
    view.onPrompt = [&] {
        atPrompt = pty.receive(9);
        const QByteArray answer("ATDT123\r\r\nOK\r\n");
        QCOMPARE(::write(pty.masterFd(), answer.constData(), size_t(answer.size())), ssize_t(answer.size()));
        atPrompt += pty.receive(0);
    };

    dial::runDial({pty.slavePath(), QStringLiteral("123"), DialMode::Tone}, view);

    QCOMPARE(atPrompt, QByteArray("ATDT123\r\n"));
    QCOMPARE(pty.receive(CancelAndHangUp.size()), CancelAndHangUp);
}

// While the prompt is up the port is ours alone, with only output
// post-processing switched off; afterwards it is free and as it was. The
// test's own slave descriptor, opened first, does not stand in the way.
void TestDial::portHeldOnlyDuringDial()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios before{};
    QVERIFY(pty.settings(&before));
    termios expectedDuring = before;
    expectedDuring.c_oflag &= ~tcflag_t(OPOST);
    expectedDuring.c_lflag &= ~tcflag_t(ECHO | ECHONL);

    RecordingView view;
    termios during{};
    int exclusiveDuring = -1;
    int flockDuring = 0;
    dial::OpenError secondOpen = dial::OpenError::None;
    bool lockFileWritten = true;
    view.onPrompt = [&] {
        pty.settings(&during);
        exclusiveDuring = exclusiveMode(pty.slaveFd());
        flockDuring = ::flock(pty.slaveFd(), LOCK_EX | LOCK_NB);
        SerialPort second;
        second.open(pty.slavePath());
        secondOpen = second.openError();
        lockFileWritten = QFile::exists(QString::fromLocal8Bit(lockFileFor(pty.slavePath())));
    };

    dial::runDial({pty.slavePath(), QStringLiteral("123"), DialMode::Tone}, view);

    QCOMPARE(view.status.last(), dial::TextReleased);
    QVERIFY(sameSettings(during, expectedDuring));
    QCOMPARE(exclusiveDuring, 1);
    QCOMPARE(flockDuring, -1);
    QCOMPARE(secondOpen, dial::OpenError::Busy);
    QVERIFY(!lockFileWritten);

    termios after{};
    QVERIFY(pty.settings(&after));
    QVERIFY(sameSettings(after, before));
    QCOMPARE(exclusiveMode(pty.slaveFd()), 0);
    QCOMPARE(::flock(pty.slaveFd(), LOCK_EX | LOCK_NB), 0);
    ::flock(pty.slaveFd(), LOCK_UN);
}

void TestDial::failedOpen_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<dial::OpenError>("error");
    QTest::addColumn<dial::Refusal>("refusal");

    using E = dial::OpenError;
    using R = dial::Refusal;
    // Terminals that are no modem line, refused by the rule named.
    QTest::newRow("zero in the name") << Target::ZeroInName << E::NoSuchName << R::None;
    QTest::newRow("/dev/tty") << Target::OwnTerminal << E::NotAModemLine << R::OwnTerminal;
    QTest::newRow("/dev/ptmx") << Target::PtyMultiplexer << E::NotAModemLine << R::PtyMultiplexer;
    QTest::newRow("/dev/console") << Target::Console << E::NotAModemLine << R::Console;
    QTest::newRow("/dev/tty1") << Target::VirtualConsole << E::NotAModemLine << R::VirtualConsole;
    QTest::newRow("a session's terminal") << Target::SessionTerminal << E::NotAModemLine << R::SessionTerminal;
    QTest::newRow("missing device") << Target::MissingDevice << E::NotFound << R::None;
    QTest::newRow("empty name") << Target::EmptyName << E::NoSuchName << R::None;
    QTest::newRow("two blanks") << Target::TwoBlanks << E::NoSuchName << R::None;
    QTest::newRow("regular file") << Target::RegularFile << E::NotATerminal << R::None;
    QTest::newRow("link to a regular file") << Target::LinkToRegularFile << E::NotATerminal << R::None;
    QTest::newRow("directory") << Target::Directory << E::NotATerminal << R::None;
    QTest::newRow("FIFO without reader") << Target::FifoWithoutReader << E::NotATerminal << R::None;
    QTest::newRow("FIFO with reader") << Target::FifoWithReader << E::NotATerminal << R::None;
    QTest::newRow("socket") << Target::Socket << E::NotATerminal << R::None;
    QTest::newRow("/dev/null") << Target::DevNull << E::NotATerminal << R::None;
    QTest::newRow("port held by flock") << Target::PortLockedByFlock << E::Busy << R::None;
    QTest::newRow("port set exclusive") << Target::PortSetExclusive << E::Busy << R::None;
    QTest::newRow("port with a text lock file") << Target::PortWithAsciiLockFile << E::Busy << R::None;
    QTest::newRow("port with a binary lock file") << Target::PortWithBinaryLockFile << E::Busy << R::None;
}

// Whatever stands behind the name, a failed open shows exactly the two failure
// lines and touches nothing: no prompt, no byte, no descriptor left.
void TestDial::failedOpen()
{
    QFETCH(Target, target);
    QFETCH(dial::OpenError, error);
    QFETCH(dial::Refusal, refusal);

    // The rows whose port is a pseudo-terminal, refused for another reason there.
    if (target == Target::SessionTerminal || error == dial::OpenError::Busy)
        SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray fileContent("existing content\n");
    const QString file = dir.filePath(QStringLiteral("file"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileContent);
    }
    const QDateTime fileModified = QFileInfo(file).lastModified();
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    LockFile lockFile(pty.slavePath());
    int fifoReader = -1;
    int socket = -1;
    const auto closeLater = qScopeGuard([&] {
        if (fifoReader >= 0)
            ::close(fifoReader);
        if (socket >= 0)
            ::close(socket);
    });

    termios before{};
    QVERIFY(pty.settings(&before));
    std::optional<SessionOnTerminal> session;

    QString portName;
    switch (target) {
    case Target::ZeroInName:
        // Cut at the zero, the name would be the port's.
        portName = pty.slavePath() + QChar(0) + QStringLiteral("/../x");
        break;
    case Target::OwnTerminal:
        portName = QStringLiteral("/dev/tty");
        break;
    case Target::PtyMultiplexer:
        portName = QStringLiteral("/dev/ptmx");
        break;
    case Target::Console:
    case Target::VirtualConsole:
        portName = target == Target::Console ? QStringLiteral("/dev/console") : QStringLiteral("/dev/tty1");
        if (!QFileInfo::exists(portName))
            QSKIP(qPrintable(portName + QStringLiteral(" does not exist here")));
        break;
    case Target::SessionTerminal:
        portName = pty.slavePath();
        session.emplace(pty.slavePath());
        QVERIFY2(session->isValid(), "no session could take the pseudo-terminal as its terminal");
        break;
    case Target::MissingDevice:
        portName = dir.filePath(QStringLiteral("ttyUSB7"));
        break;
    case Target::EmptyName:
        break;
    case Target::TwoBlanks:
        portName = QStringLiteral("  ");
        break;
    case Target::RegularFile:
        portName = file;
        break;
    case Target::LinkToRegularFile:
        portName = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(file, portName));
        break;
    case Target::Directory:
        portName = dir.path();
        break;
    case Target::FifoWithoutReader:
        portName = fifo;
        break;
    case Target::FifoWithReader:
        portName = fifo;
        fifoReader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fifoReader >= 0);
        break;
    case Target::Socket: {
        portName = dir.filePath(QStringLiteral("socket"));
        socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(portName);
        QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        QCOMPARE(::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(socket, 1), 0);
        break;
    }
    case Target::DevNull:
        portName = QStringLiteral("/dev/null");
        break;
    case Target::PortLockedByFlock:
        portName = pty.slavePath();
        QCOMPARE(::flock(pty.slaveFd(), LOCK_EX | LOCK_NB), 0);
        break;
    case Target::PortSetExclusive:
        portName = pty.slavePath();
        QCOMPARE(::ioctl(pty.slaveFd(), TIOCEXCL), 0);
        break;
    case Target::PortWithAsciiLockFile:
    case Target::PortWithBinaryLockFile: {
        portName = pty.slavePath();
        // The test runner is a running process that is not this one.
        const pid_t owner = ::getppid();
        const QString why = lockFile.write(target == Target::PortWithAsciiLockFile ? asciiLock(owner) : binaryLock(owner));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        break;
    }
    }

    RecordingView view;
    view.status << QStringLiteral("an earlier line");
    const int descriptors = openDescriptorCount();

    dial::runDial({portName, QStringLiteral("5551234"), DialMode::Tone}, view);

    QCOMPARE(view.status, QStringList({dial::TextOpenFailed, dial::TextNotDialled}));
    QVERIFY(view.prompts.isEmpty());
    QCOMPARE(view.openFailures.size(), 1);
    QCOMPARE(view.openFailures.front().why.kind, error);
    QCOMPARE(view.openFailures.front().why.refusal, refusal);
    QCOMPARE(openDescriptorCount(), descriptors);

    QCOMPARE(pty.receive(0), QByteArray());
    termios after{};
    QVERIFY(pty.settings(&after));
    QVERIFY(sameSettings(after, before));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), fileContent);
    }
    QCOMPARE(QFileInfo(file).lastModified(), fileModified);
    if (fifoReader >= 0) {
        char byte;
        QVERIFY(::read(fifoReader, &byte, 1) <= 0);
    }
}

void TestDial::staleLockFileIgnored_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("process gone, text") << asciiLock(deadPid());
    QTest::newRow("process gone, binary") << binaryLock(deadPid());
    QTest::newRow("this very process") << asciiLock(::getpid());
    QTest::newRow("no pid in it") << QByteArray("modem\n");
    QTest::newRow("empty") << QByteArray();
}

void TestDial::staleLockFileIgnored()
{
    QFETCH(QByteArray, content);

    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    LockFile lockFile(pty.slavePath());
    const QString why = lockFile.write(content);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));

    RecordingView view;
    dial::runDial({pty.slavePath(), QStringLiteral("1"), DialMode::Tone}, view);

    QCOMPARE(view.status, QStringList({dial::TextDialling, QStringLiteral("ATDT1"), dial::TextWaiting, dial::TextReleased}));
    QCOMPARE(pty.receive(oneDial("ATDT1").size()), oneDial("ATDT1"));
}

// A lock folder is everyone's: a lock file that is a link to the port itself
// is not followed, so nothing reads (and swallows) what the modem sent.
void TestDial::lockFileLinkNotFollowed()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    if (::access("/run/lock", W_OK) != 0)
        QSKIP("/run/lock is not writable here");
    const QByteArray lockFile = lockFileFor(pty.slavePath());
    QCOMPARE(::symlink(QFile::encodeName(pty.slavePath()).constData(), lockFile.constData()), 0);
    const auto removeLink = qScopeGuard([&] { ::unlink(lockFile.constData()); });

    const QByteArray ring("RING\r\n");
    QCOMPARE(::write(pty.masterFd(), ring.constData(), size_t(ring.size())), ssize_t(ring.size()));
    pty.receive(0); // the terminal's echo of it

    RecordingView view;
    dial::runDial({pty.slavePath(), QStringLiteral("1"), DialMode::Tone}, view);

    QCOMPARE(view.status.last(), dial::TextReleased);
    QCOMPARE(pty.receive(oneDial("ATDT1").size()), oneDial("ATDT1"));
    char buffer[64];
    const ssize_t size = ::read(pty.slaveFd(), buffer, sizeof buffer);
    QVERIFY(size > 0);
    QVERIFY(QByteArray(buffer, size).startsWith("RING"));
}

void TestDial::blankInputChangesNothing_data()
{
    QTest::addColumn<bool>("blankPort");
    QTest::addColumn<QString>("number");

    QTest::newRow("port name one blank") << true << "5551234";
    QTest::newRow("number one blank") << false << " ";
}

void TestDial::blankInputChangesNothing()
{
    QFETCH(bool, blankPort);
    QFETCH(QString, number);

    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    RecordingView view;
    view.status << QStringLiteral("an earlier line");
    const QStringList statusBefore = view.status;

    dial::runDial({blankPort ? QStringLiteral(" ") : pty.slavePath(), number, DialMode::Tone}, view);

    QCOMPARE(view.status, statusBefore);
    QVERIFY(view.prompts.isEmpty());
    QVERIFY(view.openFailures.isEmpty());
    QCOMPARE(pty.receive(0), QByteArray());
}

// A command longer than the port buffers goes out whole, in one write call
// that waits for room as the other end takes the bytes.
void TestDial::otherEndReadsSlowly()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    const QString number(1 << 18, u'7');
    const QByteArray expected = dial::commandBytes(number, DialMode::Pulse) + CancelAndHangUp;

    QByteArray arrived;
    std::thread reader([&] { arrived = pty.readUntil(expected.size(), 60s); });
    RecordingView view;
    dial::runDial({pty.slavePath(), number, DialMode::Pulse}, view, 60s);
    reader.join();

    QCOMPARE(view.status.last(), dial::TextReleased);
    QCOMPARE(arrived.size(), expected.size());
    QVERIFY(arrived == expected);
}

// A dial command that does not reach the modem: the port takes none of it
// (the modem holds XOFF) or not all of it (nobody reads and it is more than a
// pseudo-terminal buffers). No dial was made: no prompt, no cancel text or
// hang-up, the status lines end with the failure line, the reason is told,
// and the port is given back at once, as it was.
void TestDial::dialCommandNotSent_data()
{
    QTest::addColumn<bool>("xoff");
    QTest::addColumn<int>("numberLength");

    QTest::newRow("modem holds XOFF") << true << 7;
    QTest::newRow("more than the port takes") << false << (1 << 18);
}

void TestDial::dialCommandNotSent()
{
    QFETCH(bool, xoff);
    QFETCH(int, numberLength);

    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios before{};
    QVERIFY(pty.settings(&before));
    if (xoff) {
        // The terminal (IXON, as set by default) takes no more output.
        QCOMPARE(::write(pty.masterFd(), "\x13", 1), ssize_t(1));
        pty.receive(0); // the echo of the XOFF, if any
    }
    const QString number(numberLength, u'5');
    const QByteArray command = dial::commandBytes(number, DialMode::Tone);
    const int descriptors = openDescriptorCount();

    RecordingView view;
    dial::runDial({pty.slavePath(), number, DialMode::Tone}, view, 200ms);

    QCOMPARE(view.status, QStringList({dial::TextDialling, dial::commandText(number, DialMode::Tone),
                                       dial::TextNotDialled}));
    QVERIFY(view.prompts.isEmpty());
    QCOMPARE(view.notSent.size(), 1);
    QCOMPARE(view.notSent.first().device, QFile::encodeName(pty.slavePath()));
    QCOMPARE(view.notSent.first().err, 0);
    QVERIFY(view.stalls.isEmpty());
    QCOMPARE(openDescriptorCount(), descriptors);
    QVERIFY(portGivenBack(pty.slaveFd(), before));

    // Output going again, as after an XON: at most the part of the command
    // that the terminal had taken, never its line end, and nothing after it.
    QCOMPARE(::tcflow(pty.slaveFd(), TCOON), 0);
    const QByteArray arrived = pty.receive(0);
    QVERIFY(arrived.size() < command.size());
    QVERIFY(command.startsWith(arrived));

    SerialPort again;
    QVERIFY(again.open(pty.slavePath()));
}

// One time budget for the whole dial: once a stalled port has used it up,
// the rows after are not written even where the port would take them again,
// the status lines are the usual four, and the stall is told.
void TestDial::stalledPortEndsTheWrites()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));

    RecordingView view;
    QByteArray arrived;
    // The modem has the dial command, then holds XOFF while the prompt is up.
    view.onPrompt = [&] {
        arrived = pty.receive(13);
        QCOMPARE(::write(pty.masterFd(), "\x13", 1), ssize_t(1));
        pty.receive(0);
    };
    dial::runDial({pty.slavePath(), QStringLiteral("5551234"), DialMode::Tone}, view, 200ms);
    QCOMPARE(::tcflow(pty.slaveFd(), TCOON), 0);
    arrived += pty.receive(0);

    QCOMPARE(view.status, QStringList({dial::TextDialling, QStringLiteral("ATDT5551234"), dial::TextWaiting,
                                       dial::TextReleased}));
    QCOMPARE(arrived, QByteArray("ATDT5551234\r\n"));
    QCOMPARE(view.stalls, QByteArrayList{QFile::encodeName(pty.slavePath())});
    QVERIFY(view.notSent.isEmpty());
}

// The modem unplugged while the user is at the prompt.
void TestDial::otherEndGoneDuringPrompt()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    RecordingView view;
    view.onPrompt = [&] { pty.closeMaster(); };
    const int descriptors = openDescriptorCount();

    dial::runDial({pty.slavePath(), QStringLiteral("5551234"), DialMode::Tone}, view);

    QCOMPARE(view.status, QStringList({dial::TextDialling, QStringLiteral("ATDT5551234"), dial::TextWaiting,
                                       dial::TextReleased}));
    QCOMPARE(openDescriptorCount(), descriptors - 1); // the master, closed by the test
}

void TestDial::manyDialsLeaveNoDescriptor()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    RecordingView view;
    QByteArray arrived;
    view.onPrompt = [&] { arrived += pty.readAvailable(); };
    const int descriptors = openDescriptorCount();

    constexpr int Dials = 200;
    for (int i = 0; i < Dials; ++i)
        dial::runDial({pty.slavePath(), QStringLiteral("1"), DialMode::Tone}, view);

    QCOMPARE(openDescriptorCount(), descriptors);
    QCOMPARE(view.prompts.size(), Dials);
    QCOMPARE(view.status.last(), dial::TextReleased);
    const QByteArray eachDial = oneDial("ATDT1");
    arrived += pty.receive(Dials * eachDial.size() - arrived.size());
    QCOMPARE(arrived, eachDial.repeated(Dials));
}

// What the program does when something ends it during a dial (a signal, the
// display gone): from another thread, whatever the dial's own thread is
// doing, the rows of the byte table still unsent, each exactly once, then the
// port as it was. An auto-dial's command goes out before the window exists,
// so an end may come before its prompt as well.
void TestDial::endedFromOutside_data()
{
    QTest::addColumn<bool>("beforePrompt");

    QTest::newRow("before the prompt") << true;
    QTest::newRow("at the prompt") << false;
}

void TestDial::endedFromOutside()
{
    QFETCH(bool, beforePrompt);

    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios before{};
    QVERIFY(pty.settings(&before));
    const auto endFromAnotherThread = [] { std::thread(dial::endHeldDial).join(); };

    dial::StartedDial started = dial::startDial({pty.slavePath(), QStringLiteral("5551234"), DialMode::Tone});
    QCOMPARE(exclusiveMode(pty.slaveFd()), 1);
    if (beforePrompt)
        endFromAnotherThread();
    RecordingView view;
    view.onPrompt = endFromAnotherThread;
    // Here the program would have ended; the dial's own thread going on
    // afterwards writes nothing more.
    dial::finishDial(std::move(started), view);

    QCOMPARE(pty.receive(13 + CancelAndHangUp.size()), QByteArray("ATDT5551234\r\n") + CancelAndHangUp);
    QVERIFY(portGivenBack(pty.slaveFd(), before));
    SerialPort again;
    QVERIFY(again.open(pty.slavePath()));
}

// Two ends at once (Qt's display thread and the main thread leaving): the
// second returns only once the first has given the port back, never while
// the port is still exclusive. The first is kept at it by a stalled port.
void TestDial::secondReleaseWaitsForTheFirst()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios before{};
    QVERIFY(pty.settings(&before));
    dial::StartedDial started = dial::startDial({pty.slavePath(), QStringLiteral("5551234"), DialMode::Tone});
    QCOMPARE(pty.receive(13), QByteArray("ATDT5551234\r\n"));
    QCOMPARE(::write(pty.masterFd(), "\x13", 1), ssize_t(1));
    pty.receive(0);

    std::atomic<bool> firstStarted{false};
    std::thread first([&] {
        firstStarted.store(true);
        dial::endHeldDial();
    });
    while (!firstStarted.load())
        std::this_thread::yield();
    // Each of the two releases, as the second caller.
    std::thread second([] { dial::giveBackHeldPort(); });
    second.join();
    const bool givenBack = portGivenBack(pty.slaveFd(), before);
    dial::giveBackHeldPort();
    QVERIFY(portGivenBack(pty.slaveFd(), before));
    first.join();
    QVERIFY(givenBack);

    RecordingView view;
    dial::finishDial(std::move(started), view);
    QCOMPARE(::tcflow(pty.slaveFd(), TCOON), 0);
    pty.receive(0);
}

// What no handler can catch: the process holding the port dies at once. Its
// keeper, started with the dial, puts the port back as it was and lets it go.
void TestDial::keeperGivesThePortBack_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("SIGKILL") << int(SIGKILL);
    QTest::newRow("a crash (SIGSEGV)") << int(SIGSEGV);
    QTest::newRow("_exit") << 0;
}

void TestDial::keeperGivesThePortBack()
{
    QFETCH(int, signal);

    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios before{};
    QVERIFY(pty.settings(&before));
    dial::setPortKeeper(KUVORA_PORTKEEPER);
    const auto noKeeper = qScopeGuard([] { dial::setPortKeeper({}); });
    const QByteArray path = QFile::encodeName(pty.slavePath());

    // The child tells when its dial has started, and dies once told to.
    int ready[2];
    int go[2];
    QCOMPARE(::pipe2(ready, O_CLOEXEC), 0);
    QCOMPARE(::pipe2(go, O_CLOEXEC), 0);
    pid_t child = ::fork();
    QVERIFY(child >= 0);
    // A child that a failed check leaves behind is ended here; it is ours
    // and not yet waited for, so its pid is still its own.
    const auto endChild = qScopeGuard([&] {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    });
    if (child == 0) {
        ::close(go[1]);
        ::signal(SIGSEGV, SIG_DFL);
        // Not a core file for the crash.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        dial::StartedDial started = dial::startDial({pty.slavePath(), QStringLiteral("5551234"), DialMode::Tone});
        // Whether it holds the port: claimed, it is exclusive.
        (void)::write(ready[1], exclusiveMode(pty.slaveFd()) == 1 ? "1" : "0", 1);
        char told = 0;
        (void)::read(go[0], &told, 1);
        if (signal == 0)
            ::_exit(3);
        ::raise(signal);
        ::_exit(4);
    }
    ::close(ready[1]);
    ::close(go[0]);
    const auto tellChild = qScopeGuard([&] { ::close(go[1]); });
    pollfd started{ready[0], POLLIN, 0};
    char byte = 0;
    const bool dialStarted = ::poll(&started, 1, 30000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    QVERIFY2(dialStarted, "the child's dial did not start");
    QVERIFY2(byte == '1', "the child's dial did not take the port");
    // Its keeper is the other process that holds the port now; watched
    // through a descriptor of its own, so that its end is seen at once and
    // whatever pid it had names no other process.
    QList<int> holders = holdersOf(path);
    holders.removeOne(child);
    QVERIFY2(holders.size() == 1, qPrintable(QStringLiteral("%1 processes hold the port beside the dialling one, "
                                                            "where its keeper alone should")
                                                 .arg(holders.size())));
    const int keeper = int(::syscall(SYS_pidfd_open, pid_t(holders.first()), 0));
    QVERIFY2(keeper >= 0, "the keeper ended while the dial went on");
    const auto closeKeeper = qScopeGuard([&] { ::close(keeper); });

    QCOMPARE(::write(go[1], "x", 1), ssize_t(1));
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    child = 0;
    // Ended where it was told to (built with AddressSanitizer, the crash
    // ends it through the sanitizer's report).
    QVERIFY(!WIFEXITED(status) || WEXITSTATUS(status) != 4);

    // The keeper gives the port back and ends: it has done all it will once
    // it has ended, so a fault shows at once.
    pollfd ended{keeper, POLLIN, 0};
    QVERIFY2(::poll(&ended, 1, 30000) == 1, "the keeper did not end after the dialling process died");
    QCOMPARE(pty.receive(13), QByteArray("ATDT5551234\r\n"));
    QVERIFY2(exclusiveMode(pty.slaveFd()) == 0, "the keeper left the port exclusive");
    termios after{};
    QVERIFY(pty.settings(&after));
    QVERIFY2(sameSettings(after, before), "the keeper left the port's settings changed");
    QVERIFY2(holdersOf(path).isEmpty(), "the port is still open elsewhere after the keeper ended");
    SerialPort again;
    QVERIFY2(again.open(pty.slavePath()), qPrintable(QString::number(int(again.openError()))));
}

QTEST_GUILESS_MAIN(TestDial)
#include "tst_dial.moc"
