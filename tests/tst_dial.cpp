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
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
    void onePortAtATime();
    void modemAnswersAreNotEchoed();
    void modemAnswers_data();
    void modemAnswers();
    void earlierAnswersAreNotThisDials();
    void earlyDialReadsOnceTheLoopRuns();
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
    void endedFromOutside_data();
    void endedFromOutside();
    void secondReleaseWaitsForTheFirst();
    void keeperGivesThePortBack_data();
    void keeperGivesThePortBack();
    void keeperTakenDown_data();
    void keeperTakenDown();

public:
    enum class Keeper {
        Ours,
        Stopped,
        KilledAlone,
        Missing,
        NotExecutable,
        NotAKeeper,
    };
    Q_ENUM(Keeper)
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
// terminal before and after, would have turned "\r\n" into "\r\r\n". The
// dial leaves no descriptor open, the first of the process included (a
// thousand more, through the window: tst_stress's thousandDials).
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
    const int descriptors = openDescriptorCount();

    dial::runDial({pty.slavePath(), number, mode}, view);
    const QByteArray afterPrompt = pty.receive(CancelAndHangUp.size());
    QCOMPARE(openDescriptorCount(), descriptors);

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
    // A modem that answered once is asked to hang up with a command line;
    // this one says nothing more.
    QCOMPARE(pty.receive(CancelAndHangUp.size() + 5), CancelAndHangUp + "\rATH\r");
    QCOMPARE(view.status.last(), dial::TextReleaseUnconfirmed);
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

// The program holds one port at a time, the one that every end of the
// program gives back: another port opened meanwhile is refused, left as it
// was and not kept open; once the first is closed, it opens.
void TestDial::onePortAtATime()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal first;
    PseudoTerminal second;
    QVERIFY2(first.isValid(), qPrintable(first.errorString()));
    QVERIFY2(second.isValid(), qPrintable(second.errorString()));
    termios before{};
    QVERIFY(second.settings(&before));

    SerialPort held;
    QVERIFY(held.open(first.slavePath()));
    SerialPort other;
    QVERIFY(!other.open(second.slavePath()));
    QCOMPARE(other.openError(), dial::OpenError::Other);
    QCOMPARE(other.openFailure().errnoValue, EBUSY);
    QVERIFY(portGivenBack(second.slaveFd(), before));
    QVERIFY(holdersOf(QFile::encodeName(second.slavePath())).isEmpty());
    QCOMPARE(exclusiveMode(first.slaveFd()), 1);

    held.close();
    QVERIFY(other.open(second.slavePath()));
}

namespace {

// kuvora-vmodem with scripted answers, on a pseudo-terminal of its own: what
// it received, and what it answered, each in a file.
class VirtualModem final
{
public:
    explicit VirtualModem(const QStringList &script)
    {
        received = dir.filePath(QStringLiteral("received"));
        answered = dir.filePath(QStringLiteral("answered"));
        process.setProgram(QStringLiteral(KUVORA_VMODEM));
        process.setArguments(QStringList{QStringLiteral("--raw"), received, QStringLiteral("--sent"), answered}
                             + script);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (process.waitForStarted() && process.waitForReadyRead(10000))
            path = QString::fromLocal8Bit(process.readLine().trimmed());
    }
    ~VirtualModem()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished();
    }

    bool isValid() const { return dir.isValid() && !path.isEmpty(); }
    QString port() const { return path; }
    QByteArray receivedBytes() const { return contentOf(received); }
    QByteArray answeredBytes() const { return contentOf(answered); }

private:
    static QByteArray contentOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QProcess process;
    QString path;
    QString received;
    QString answered;
};

} // namespace

void TestDial::modemAnswers_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QByteArray>("userWaitsFor");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("afterRows");
    QTest::addColumn<QString>("releaseLine");

    const QByteArray echo("ATDT5551234\r");
    const QByteArray hangUpLine("\rATH\r");
    const QString released = dial::TextReleased;
    using S = QStringList;
    const auto result = [](const char *text) { return S{QStringLiteral("--dial-result"), QString::fromLatin1(text)}; };

    // The user confirms once the modem has said userWaitsFor; a dial that
    // the modem ends gives a reason line, and the prompt closes by itself.
    QTest::newRow("quiet modem: the three rows, as ever") << S{QStringLiteral("--quiet")} << QByteArray() << QString()
                                                          << QByteArray() << released;
    QTest::newRow("the cancel text stops the dial: NO CARRIER") << S{} << echo << QString() << QByteArray() << released;
    // Echoed whole, its line feed too, as iaxmodem does.
    QTest::newRow("dials on until ATH") << S{QStringLiteral("--keep-dialling")} << echo + '\n' << QString()
                                        << hangUpLine << released;
    QTest::newRow("never confirms")
        << S{QStringLiteral("--keep-dialling"), QStringLiteral("--hang-up-result"), QString()} << echo + '\n'
        << QString() << hangUpLine << dial::TextReleaseUnconfirmed;
    QTest::newRow("BUSY") << result("\\r\\nBUSY\\r\\n") << QByteArray() << dial::TextBusy << hangUpLine << released;
    QTest::newRow("NO ANSWER") << result("\\r\\nNO ANSWER\\r\\n") << QByteArray() << dial::TextNoAnswer << hangUpLine
                               << released;
    QTest::newRow("NO DIALTONE") << result("\\r\\nNO DIALTONE\\r\\n") << QByteArray() << dial::TextNoDialtone
                                 << hangUpLine << released;
    QTest::newRow("NO CARRIER") << result("\\r\\nNO CARRIER\\r\\n") << QByteArray() << dial::TextCallEnded
                                << hangUpLine << released;
    QTest::newRow("ERROR") << result("\\r\\nERROR\\r\\n") << QByteArray() << dial::TextCommandRefused << hangUpLine
                           << released;
    QTest::newRow("numeric: 7 is BUSY") << result("7\\r") << QByteArray() << dial::TextBusy << hangUpLine << released;
    QTest::newRow("numeric: 6 is NO DIALTONE") << result("6\\r") << QByteArray() << dial::TextNoDialtone << hangUpLine
                                               << released;
    QTest::newRow("numeric: 3 is NO CARRIER") << result("3\\r") << QByteArray() << dial::TextCallEnded << hangUpLine
                                              << released;
    QTest::newRow("other lines end no dial")
        << result("\\r\\nRING\\r\\n2\\r\\r\\nCONNECT 1200\\r\\n\\r\\nNO CARRIERS\\r\\n\\r\\nbusy\\r\\n5\\r")
        << QByteArray("NO CARRIERS\r\n\r\nbusy\r\n5\r") << QString() << hangUpLine << released;
    QTest::newRow("a megabyte of noise, then BUSY")
        << S{QStringLiteral("--flood"), QString::number(1 << 20)} + result("\\r\\nBUSY\\r\\n") << QByteArray()
        << dial::TextBusy << hangUpLine << released;
    QTest::newRow("a megabyte of noise without a line end")
        << S{QStringLiteral("--flood"), QString::number(1 << 20)} << QByteArray() << QString() << QByteArray() << released;
}

// What the modem answers, read while the prompt is up and after the release,
// from a modem that answers as the script says. The dial's own rows go out
// first and as ever, whatever the modem says.
void TestDial::modemAnswers()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    QFETCH(QStringList, script);
    QFETCH(QByteArray, userWaitsFor);
    QFETCH(QString, reason);
    QFETCH(QByteArray, afterRows);
    QFETCH(QString, releaseLine);

    VirtualModem modem(script);
    QVERIFY(modem.isValid());
    const QByteArray rows = oneDial("ATDT5551234");
    const bool endedByModem = !reason.isEmpty();
    const bool flood = script.contains(QStringLiteral("--flood"));

    RecordingView view;
    view.userCloses = [&] {
        if (endedByModem)
            return false; // the user waits; the modem ends the dial
        if (flood)
            return modem.answeredBytes().size() > (1 << 20);
        return modem.answeredBytes().endsWith(userWaitsFor);
    };
    dial::runDial({modem.port(), QStringLiteral("5551234"), DialMode::Tone}, view);

    QStringList lines{dial::TextDialling, QStringLiteral("ATDT5551234"), dial::TextWaiting};
    if (endedByModem)
        lines << reason;
    lines << releaseLine;
    QCOMPARE(view.status, lines);
    QCOMPARE(view.prompts.size(), 1);
    QCOMPARE(view.closedByDial, endedByModem ? 1 : 0);
    QCOMPARE(view.promptsTimedOut, 0);
    QVERIFY(view.stalls.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(modem.receivedBytes(), rows + afterRows, 10000);
}

// What the modem said before the dial command (an earlier dial's late
// answer) is no answer of this dial: a modem silent since gets the rows only.
void TestDial::earlierAnswersAreNotThisDials()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    const QByteArray earlier("\r\nBUSY\r\n\r\nOK\r\n");
    QCOMPARE(::write(pty.masterFd(), earlier.constData(), size_t(earlier.size())), ssize_t(earlier.size()));
    pty.receive(0); // the terminal's echo of it

    RecordingView view;
    view.userCloses = [] { return true; };
    dial::runDial({pty.slavePath(), QStringLiteral("1"), DialMode::Tone}, view);

    QCOMPARE(view.status, QStringList({dial::TextDialling, QStringLiteral("ATDT1"), dial::TextWaiting,
                                       dial::TextReleased}));
    QCOMPARE(view.closedByDial, 0);
    QCOMPARE(pty.receive(oneDial("ATDT1").size()), oneDial("ATDT1"));
}

// An auto-dial writes its command before the window exists, and nothing
// reads until the prompt's event loop runs: what the modem said meanwhile
// waits in the port, and ends the dial then.
void TestDial::earlyDialReadsOnceTheLoopRuns()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    VirtualModem modem({QStringLiteral("--dial-result"), QStringLiteral("\\r\\nNO ANSWER\\r\\n")});
    QVERIFY(modem.isValid());
    dial::StartedDial started = dial::startDial({modem.port(), QStringLiteral("5551234"), DialMode::Tone});
    QTRY_VERIFY_WITH_TIMEOUT(modem.answeredBytes().endsWith("NO ANSWER\r\n"), 10000);

    RecordingView view;
    view.userCloses = [] { return false; };
    dial::finishDial(std::move(started), view);

    QCOMPARE(view.status, QStringList({dial::TextDialling, QStringLiteral("ATDT5551234"), dial::TextWaiting,
                                       dial::TextNoAnswer, dial::TextReleased}));
    QCOMPARE(view.closedByDial, 1);
    QTRY_COMPARE_WITH_TIMEOUT(modem.receivedBytes(), oneDial("ATDT5551234") + "\rATH\r", 10000);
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
// is not followed. Followed, it would read what the modem sent as the lock
// file's content: here the pid of a running process, which would make the
// port look held.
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

    const QByteArray live = asciiLock(::getppid());
    QCOMPARE(::write(pty.masterFd(), live.constData(), size_t(live.size())), ssize_t(live.size()));
    pty.receive(0); // the terminal's echo of it

    RecordingView view;
    dial::runDial({pty.slavePath(), QStringLiteral("1"), DialMode::Tone}, view);

    QVERIFY(view.openFailures.isEmpty());
    QCOMPARE(view.status.last(), dial::TextReleased);
    QCOMPARE(pty.receive(oneDial("ATDT1").size()), oneDial("ATDT1"));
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
namespace {

// Whether a new open of the device can take its flock lock: nothing holds it.
bool flockFree(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Whether the keeper pid waits in a read of its line to the program.
bool keeperWaits(pid_t pid)
{
    QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
    return call.open(QIODevice::ReadOnly) && call.readAll().startsWith(QByteArray::number(SYS_read) + " 0x4 ");
}

// What this process writes to standard error while it exists.
class StandardErrorCapture final
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        if (saved >= 0 && ::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) == 0)
            ::dup2(pipe[1], STDERR_FILENO);
    }
    ~StandardErrorCapture()
    {
        take();
        for (int fd : pipe)
            if (fd >= 0)
                ::close(fd);
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // Ends the capture; everything written meanwhile.
    QByteArray take()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
            saved = -1;
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
                captured.append(buffer, got);
        }
        return captured;
    }

private:
    int saved = -1;
    int pipe[2] = {-1, -1};
    QByteArray captured;
};

} // namespace

void TestDial::keeperGivesThePortBack_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("wholeGroup");

    QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    QTest::newRow("a crash (SIGSEGV)") << int(SIGSEGV) << false;
    QTest::newRow("_exit") << 0 << false;
    // A session manager's or a desktop's "force quit" of the program's
    // process group: the keeper is not in it.
    QTest::newRow("SIGKILL to the process group") << int(SIGKILL) << true;
}

void TestDial::keeperGivesThePortBack()
{
    QFETCH(int, signal);
    QFETCH(bool, wholeGroup);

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
        if (wholeGroup)
            ::setpgid(0, 0);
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

    // Told to die, or killed with its whole process group (the keeper is in
    // a session of its own, out of reach of that).
    if (wholeGroup)
        QCOMPARE(::kill(-child, signal), 0);
    else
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
    QVERIFY2(flockFree(path), "the port is still locked (flock) after the keeper ended");
    SerialPort again;
    QVERIFY2(again.open(pty.slavePath()), qPrintable(QString::number(int(again.openError()))));
}

// A keeper that is taken down, or that is not there, never holds a dial up:
// the program waits for it only so long, gives the port back itself (not
// exclusive, every setting as before, the lock free), and kills and reaps a
// keeper that did not end. Where a dial goes without a keeper it says so,
// once, on standard error, and dials all the same.
void TestDial::keeperTakenDown_data()
{
    QTest::addColumn<Keeper>("keeper");

    QTest::newRow("ours") << Keeper::Ours;
    QTest::newRow("stopped (SIGSTOP)") << Keeper::Stopped;
    QTest::newRow("killed alone") << Keeper::KilledAlone;
    QTest::newRow("missing") << Keeper::Missing;
    QTest::newRow("not executable") << Keeper::NotExecutable;
    QTest::newRow("not a keeper") << Keeper::NotAKeeper;
}

void TestDial::keeperTakenDown()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    QFETCH(Keeper, keeper);

    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios before{};
    QVERIFY(pty.settings(&before));
    const QByteArray path = QFile::encodeName(pty.slavePath());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray keeperPath = KUVORA_PORTKEEPER;
    switch (keeper) {
    case Keeper::Ours:
    case Keeper::Stopped:
    case Keeper::KilledAlone:
        break;
    case Keeper::Missing:
        keeperPath = QFile::encodeName(dir.filePath(QStringLiteral("kuvora-portkeeper")));
        break;
    case Keeper::NotExecutable: {
        keeperPath = QFile::encodeName(dir.filePath(QStringLiteral("kuvora-portkeeper")));
        QVERIFY(QFile::copy(QStringLiteral(KUVORA_PORTKEEPER), QFile::decodeName(keeperPath)));
        QVERIFY(::chmod(keeperPath.constData(), 0644) == 0);
        if (::geteuid() == 0)
            QVERIFY(::chmod(keeperPath.constData(), 0) == 0); // root runs what anyone may run
        break;
    }
    case Keeper::NotAKeeper:
        keeperPath = "/bin/true";
        break;
    }
    dial::setPortKeeper(keeperPath);
    const auto noKeeper = qScopeGuard([] { dial::setPortKeeper({}); });

    StandardErrorCapture err;
    // Two dials: what is said is said once.
    for (int round = 0; round < 2; ++round) {
        dial::StartedDial started = dial::startDial({pty.slavePath(), QStringLiteral("5551234"), DialMode::Tone});
        QCOMPARE(pty.receive(13), QByteArray("ATDT5551234\r\n"));
        const QList<int> keepers = holdersOf(path);
        const bool hasKeeper = keeper == Keeper::Ours || keeper == Keeper::Stopped || keeper == Keeper::KilledAlone;
        if (hasKeeper)
            QCOMPARE(keepers.size(), 1);
        const pid_t keeperPid = hasKeeper ? keepers.first() : -1;
        if (hasKeeper) {
            // In a session of its own, out of reach of a kill of this one's.
            QCOMPARE(::getsid(keeperPid), keeperPid);
            QCOMPARE(::getpgid(keeperPid), keeperPid);
            // Started: it has answered, and waits on its line (descriptor 4).
            QTRY_VERIFY_WITH_TIMEOUT(keeperWaits(keeperPid), 30000);
        }
        if (keeper == Keeper::Stopped)
            QCOMPARE(::kill(keeperPid, SIGSTOP), 0);
        if (keeper == Keeper::KilledAlone)
            QCOMPARE(::kill(keeperPid, SIGKILL), 0);

        std::atomic<bool> finished{false};
        std::thread release([&] {
            RecordingView view;
            dial::finishDial(std::move(started), view);
            finished.store(true);
        });
        // The bound is only there so that a fault fails instead of hanging.
        const bool released = QTest::qWaitFor([&] { return finished.load(); }, 30000);
        if (!released && keeperPid > 0)
            ::kill(keeperPid, SIGKILL); // lets the release go on, for the test to end
        release.join();
        QVERIFY2(released, "the release waited for the keeper without end");
        QCOMPARE(pty.receive(CancelAndHangUp.size()), CancelAndHangUp);
        QVERIFY(portGivenBack(pty.slaveFd(), before));
        QVERIFY(flockFree(path));
        QVERIFY(holdersOf(path).isEmpty());
        if (keeperPid > 0) {
            // Reaped: no process of that number is left, not even a zombie.
            QCOMPARE(::kill(keeperPid, 0), -1);
            QCOMPARE(errno, ESRCH);
        }
    }
    const QList<QByteArray> lines = err.take().split('\n');
    const auto said = std::count_if(lines.begin(), lines.end(), [&](const QByteArray &line) {
        return line.startsWith("kuvora: ") && line.contains(keeperPath) && line.contains("README");
    });
    const bool sayIt = keeper == Keeper::Missing || keeper == Keeper::NotExecutable || keeper == Keeper::NotAKeeper;
    QCOMPARE(said, sayIt ? 1 : 0);
    if (keeper == Keeper::Missing)
        QVERIFY(lines.first().contains("não foi encontrado"));
    if (keeper == Keeper::NotExecutable)
        QVERIFY(lines.first().contains("não é executável"));
    if (keeper == Keeper::NotAKeeper)
        QVERIFY(lines.first().contains("não respondeu"));
    SerialPort again;
    QVERIFY(again.open(pty.slavePath()));
}

QTEST_GUILESS_MAIN(TestDial)
#include "tst_dial.moc"
