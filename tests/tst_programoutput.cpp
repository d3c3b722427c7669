// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// What the real executable writes to its standard streams: the help, the
// version and the port listing with no display at all, and only when asked
// for alone; and the one line on standard error that says why a port did not
// open, with the port map read only for a COM name.
#include "front/version.h"
#include "support/dialbytes.h"
#include "support/portstate.h"
#include "support/pseudoterminal.h"
#include "support/uucplockfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Generous: only there so that a fault cannot hang the test.
constexpr int ProcessTimeoutMs = 60000;

enum class Port {
    Missing,
    MissingCom,
    NotATerminal,
    Held,
    HeldByLaterOpener,
    SetExclusive,
    LeftExclusive,
    LockFile,
    LockdevFile,
    NameTooLong,
    Unreadable,
    UnreadableDialout,
    VirtualConsole,
    NoName,
    // Held by another Kuvora that is dialling (with its keeper), seen by root
    // or by an ordinary user; set exclusive by a program an ordinary user
    // cannot see.
    DialingKuvora,
    DialingKuvoraAsUser,
    SetExclusiveAsUser,
};

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Starts the program dialling at once on port, on the given Qt platform and
// with no display named.
void startAutoDial(QProcess &kuvora, const QString &port, const QString &platform)
{
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    kuvora.setProcessEnvironment(env);
    kuvora.start(QStringLiteral(KUVORA_EXECUTABLE),
                 {QStringLiteral("/p") + port, QStringLiteral("/n"), QStringLiteral("5551234"), QStringLiteral("/a")});
}

// The first folder on the way to path (path included) that other users cannot
// pass through or read, or nothing when they reach it.
QString closedToOthers(const QString &path)
{
    QString step = QFileInfo(path).absoluteFilePath();
    while (true) {
        struct stat info{};
        if (::stat(QFile::encodeName(step).constData(), &info) != 0)
            return step;
        const mode_t needed = S_ISDIR(info.st_mode) ? S_IXOTH : S_IROTH | S_IXOTH;
        if ((info.st_mode & needed) != needed)
            return step;
        if (step == u"/")
            return {};
        step = QFileInfo(step).absolutePath();
    }
}

QStringList linesStartingWith(const QByteArray &output, const QString &prefix)
{
    QStringList found;
    for (const QString &line : QString::fromUtf8(output).split(u'\n')) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

} // namespace

class TestProgramOutput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void information_data();
    void information();
    void openFailure_data();
    void openFailure();
    void dialNotSent();
    void portListingEndedBySignal();
    void noDisplayNoDial_data();
    void noDisplayNoDial();
    void portListingOfALargeMap();
    void keeperOfTheProgram_data();
    void keeperOfTheProgram();
};

void TestProgramOutput::information_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("startOfOutput");

    using L = QStringList;
    const QString help = QStringLiteral("Uso: kuvora ");
    const QString version = QStringLiteral("Kuvora " KUVORA_VERSION "\n");
    QTest::newRow("--version") << L{"--version"} << version;
    QTest::newRow("--help") << L{"--help"} << help;
    const QString ports = QStringLiteral("Portas COM e o dispositivo que cada uma abre:\n  COM1  /dev/ttyS0  ");
    QTest::newRow("--portas") << L{"--portas"} << ports;
    QTest::newRow("empty arguments are none") << L{"", "--version", ""} << version;
    // Not alone, they are a host's text: the program goes for its window,
    // and with no display it prints nothing and fails.
    const QString window;
    QTest::newRow("--help among options") << L{"/p3", "/n", "5551234", "--help"} << window;
    QTest::newRow("--version as /n's argument") << L{"/n", "--version"} << window;
    QTest::newRow("two of them") << L{"--version", "--help"} << window;
    QTest::newRow("--portas with an option") << L{"/p3", "--portas"} << window;
}

void TestProgramOutput::information()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, startOfOutput);

    QTemporaryDir noMaps;
    QVERIFY(noMaps.isValid());
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), noMaps.path());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), noMaps.path());
    QProcess kuvora;
    kuvora.setProcessEnvironment(env);
    kuvora.start(QStringLiteral(KUVORA_EXECUTABLE), arguments);
    QVERIFY2(kuvora.waitForFinished(ProcessTimeoutMs), "kuvora did not end");
    const QString out = QString::fromUtf8(kuvora.readAllStandardOutput());
    if (startOfOutput.isEmpty()) {
        QCOMPARE(out, QString());
        QCOMPARE(kuvora.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kuvora.exitCode(), 2);
        QVERIFY(kuvora.readAllStandardError().contains("WAYLAND_DISPLAY"));
        return;
    }
    QVERIFY2(out.startsWith(startOfOutput), qPrintable(out));
    if (startOfOutput.startsWith(u"Kuvora"))
        QCOMPARE(out, startOfOutput);
    else if (startOfOutput.startsWith(u"Uso:"))
        QVERIFY(out.contains(u"--version") && out.contains(u"--portas") && out.contains(u"tel:"));
    QCOMPARE(kuvora.readAllStandardError(), QByteArray());
    QCOMPARE(kuvora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kuvora.exitCode(), 0);
}

void TestProgramOutput::openFailure_data()
{
    QTest::addColumn<Port>("port");
    QTest::addColumn<QStringList>("lineHas");
    QTest::addColumn<QStringList>("lineLacks");

    // The holder is named for what was seen: this test's own process ("tst_programoutp",
    // as /proc shortens it) where it holds the port, and ModemManager only as a guess
    // for a modem line whose holder cannot be seen.
    const QString self = QString::number(::getpid());
    const QString selfName = QStringLiteral("tst_programoutp");
    using L = QStringList;
    QTest::newRow("missing device") << Port::Missing << L{"não existe", "/dev/ttyACM0"} << L{};
    QTest::newRow("COM name whose device is missing") << Port::MissingCom
                                                      << L{"não existe", "; veja `kuvora --portas`"} << L{};
    QTest::newRow("regular file") << Port::NotATerminal << L{"não é um dispositivo serial"} << L{};
    QTest::newRow("held by flock") << Port::Held << L{"em uso", "flock", self, selfName} << L{"ModemManager"};
    // The test opens the port first, a child of its own locks it: the locker is named.
    QTest::newRow("flock by a later opener") << Port::HeldByLaterOpener << L{"em uso", "flock"}
                                             << L{"processo " + self + " "};
    QTest::newRow("set exclusive") << Port::SetExclusive << L{"em uso", "TIOCEXCL", self, selfName}
                                   << L{"ModemManager"};
    QTest::newRow("left exclusive") << Port::LeftExclusive << L{"em uso", "TIOCEXCL", "README"}
                                    << L{"ModemManager"};
    QTest::newRow("lock file") << Port::LockFile << L{"em uso", "/run/lock/LCK..", self, selfName}
                               << L{"ModemManager"};
    QTest::newRow("lockdev's lock file") << Port::LockdevFile << L{"em uso", "/run/lock/LCK..pts_", self, selfName}
                                         << L{};
    QTest::newRow("name too long") << Port::NameTooLong << L{"nome de arquivo longo demais"}
                                   << L{"File name too long"};
    QTest::newRow("permission denied") << Port::Unreadable << L{"permissão negada"} << L{"dialout"};
    QTest::newRow("permission denied, group dialout") << Port::UnreadableDialout << L{"permissão negada", "dialout"}
                                                      << L{};
    QTest::newRow("virtual console") << Port::VirtualConsole << L{"linha de modem", "console virtual"} << L{};
    QTest::newRow("no port chosen") << Port::NoName << L{"nenhuma porta escolhida"} << L{};
    const L notBare{"não há como saber", "não se vê"};
    QTest::newRow("another Kuvora dialling") << Port::DialingKuvora << L{"em uso", "(kuvora)"} << notBare;
    QTest::newRow("another Kuvora dialling, as an ordinary user") << Port::DialingKuvoraAsUser
                                                                  << L{"em uso", "(kuvora)", "flock"} << notBare;
    QTest::newRow("set exclusive, as an ordinary user") << Port::SetExclusiveAsUser
                                                        << L{"em uso", "TIOCEXCL", "só o root vê qual", "README"}
                                                        << L{};
}

void TestProgramOutput::openFailure()
{
    QFETCH(Port, port);
    QFETCH(QStringList, lineHas);
    QFETCH(QStringList, lineLacks);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The rows whose port is a pseudo-terminal meet the refusal of every one first.
    if (port != Port::Missing && port != Port::MissingCom && port != Port::NotATerminal && port != Port::NameTooLong
        && port != Port::VirtualConsole && port != Port::NoName)
        SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    // Only where the test holds the port itself does it keep a descriptor of it.
    PseudoTerminal modem(port == Port::Held || port == Port::SetExclusive || port == Port::HeldByLaterOpener
                         || port == Port::SetExclusiveAsUser);
    pid_t locker = -1;
    const auto endLocker = qScopeGuard([&] {
        if (locker > 0) {
            ::kill(locker, SIGKILL);
            ::waitpid(locker, nullptr, 0);
        }
    });
    QVERIFY2(modem.isValid(), qPrintable(modem.errorString()));
    std::optional<LockFile> lockFile;

    QString device;
    QString executable = QStringLiteral(KUVORA_EXECUTABLE);
    QProcess kuvora;
    QProcess firstKuvora;
    const auto endFirst = qScopeGuard([&] {
        if (firstKuvora.state() != QProcess::NotRunning) {
            firstKuvora.terminate();
            firstKuvora.waitForFinished(ProcessTimeoutMs);
        }
    });
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A map with a broken entry in the system's folder: read, it says so on
    // standard error. Only a COM name reads it.
    const QString user = dir.filePath(QStringLiteral("user"));
    const QString system = dir.filePath(QStringLiteral("system"));
    QVERIFY(QDir().mkpath(user + QStringLiteral("/kuvora")) && QDir().mkpath(system + QStringLiteral("/kuvora")));
    QFile systemMap(system + QStringLiteral("/kuvora/portas.conf"));
    QVERIFY(systemMap.open(QIODevice::WriteOnly) && systemMap.write("[portas]\nLPT1=/dev/lp0\n") > 0);
    systemMap.close();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), user);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), system);
    // Root opens whatever the mode says: run as a user without rights, a copy
    // of the program in this test's folder, which that user can reach
    // wherever the build tree is (root's home is closed to others).
    const auto runAsUser = [&]() -> bool {
        if (::geteuid() != 0)
            return true;
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody) {
            QTest::qFail("running as root, and there is no user \"nobody\" to run kuvora as", __FILE__, __LINE__);
            return false;
        }
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        kuvora.setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(125);
        });
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("HOME"), dir.path());
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther);
        executable = dir.filePath(QStringLiteral("kuvora"));
        if (!QFile::copy(QStringLiteral(KUVORA_EXECUTABLE), executable)
            || !QFile::copy(QStringLiteral(KUVORA_WINDOW_MODULE), dir.filePath(QStringLiteral("kuvora-window.so"))))
            return false;
        const QString unreachable = closedToOthers(executable);
        if (!unreachable.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("the user \"nobody\" cannot reach %1: give TMPDIR a folder others "
                                                   "can pass through")
                                        .arg(unreachable)),
                         __FILE__, __LINE__);
            return false;
        }
        return true;
    };
    switch (port) {
    case Port::Missing:
        device = dir.filePath(QStringLiteral("ttyACM9"));
        break;
    case Port::MissingCom: {
        device = dir.filePath(QStringLiteral("ttyACM9"));
        QFile userMap(user + QStringLiteral("/kuvora/portas.conf"));
        QVERIFY(userMap.open(QIODevice::WriteOnly) && userMap.write("[portas]\nCOM3=" + QFile::encodeName(device) + '\n') > 0);
        break;
    }
    case Port::NotATerminal:
        device = dir.filePath(QStringLiteral("ttyS1"));
        QVERIFY(QFile(device).open(QIODevice::WriteOnly));
        break;
    case Port::Held:
        device = modem.slavePath();
        QVERIFY(::flock(modem.slaveFd(), LOCK_EX | LOCK_NB) == 0);
        break;
    case Port::HeldByLaterOpener: {
        device = modem.slavePath();
        int ready[2];
        QVERIFY(::pipe2(ready, O_CLOEXEC) == 0);
        const QByteArray path = QFile::encodeName(device);
        locker = ::fork();
        QVERIFY(locker >= 0);
        if (locker == 0) {
            const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "x", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        const bool locked = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        QVERIFY(locked);
        lineHas.append(QStringLiteral("processo %1 ").arg(locker));
        break;
    }
    case Port::SetExclusive:
        device = modem.slavePath();
        QVERIFY(::ioctl(modem.slaveFd(), TIOCEXCL) == 0);
        break;
    case Port::LeftExclusive: {
        // As a program killed while it held the port leaves it.
        device = modem.slavePath();
        const int slave = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(slave >= 0);
        QVERIFY(::ioctl(slave, TIOCEXCL) == 0);
        ::close(slave);
        break;
    }
    case Port::LockFile:
        device = modem.slavePath();
        lockFile.emplace(device);
        if (const QString why = lockFile->write(asciiLock(::getpid())); !why.isEmpty())
            QSKIP(qPrintable(why));
        break;
    case Port::LockdevFile: {
        // lockdev's name for /dev/pts/N: pts_N.
        device = modem.slavePath();
        QVERIFY(device.startsWith(u"/dev/pts/"));
        lockFile.emplace(device, LockFile::LockdevName);
        if (const QString why = lockFile->write(asciiLock(::getpid())); !why.isEmpty())
            QSKIP(qPrintable(why));
        break;
    }
    case Port::NameTooLong:
        device = QStringLiteral("/dev/") + QString(300, u'a'); // longer than any name in a folder
        break;
    case Port::VirtualConsole:
        device = QStringLiteral("/dev/tty1");
        if (!QFileInfo(device).exists())
            QSKIP("no /dev/tty1 here");
        break;
    case Port::Unreadable:
    case Port::UnreadableDialout:
        device = modem.slavePath();
        QVERIFY(::chmod(QFile::encodeName(device).constData(), 0) == 0);
        if (port == Port::UnreadableDialout) {
            const group *dialout = ::getgrnam("dialout");
            if (!dialout)
                QSKIP("there is no group dialout here");
            QVERIFY(::chown(QFile::encodeName(device).constData(), uid_t(-1), dialout->gr_gid) == 0);
        }
        if (!runAsUser())
            return;
        break;
    case Port::NoName:
        break;
    case Port::DialingKuvora:
    case Port::DialingKuvoraAsUser: {
        device = modem.slavePath();
        // Another user may open it, but for its exclusive mode.
        QVERIFY(::chmod(QFile::encodeName(device).constData(), 0666) == 0);
        firstKuvora.setProcessEnvironment(env);
        firstKuvora.start(QStringLiteral(KUVORA_EXECUTABLE), {QStringLiteral("/p") + device, QStringLiteral("/n"),
                                                              QStringLiteral("1"), QStringLiteral("/a")});
        QVERIFY2(firstKuvora.waitForStarted(ProcessTimeoutMs), qPrintable(firstKuvora.errorString()));
        QCOMPARE(modem.receive(7), QByteArray("ATDT1\r\n"));
        lineHas.append(QStringLiteral("processo %1 (kuvora)").arg(firstKuvora.processId()));
        if (port == Port::DialingKuvora && ::geteuid() == 0)
            lineHas.append(QStringLiteral("guardião da porta"));
        if (port == Port::DialingKuvoraAsUser && !runAsUser())
            return;
        break;
    }
    case Port::SetExclusiveAsUser:
        device = modem.slavePath();
        QVERIFY(::chmod(QFile::encodeName(device).constData(), 0666) == 0);
        QVERIFY(::ioctl(modem.slaveFd(), TIOCEXCL) == 0);
        if (!runAsUser())
            return;
        break;
    }

    const QString portOption = port == Port::NoName ? QStringLiteral("/p0")
        : port == Port::MissingCom                  ? QStringLiteral("/p3")
                                                    : QStringLiteral("/p") + device;
    const QStringList arguments{portOption, QStringLiteral("/n"), QStringLiteral("5551234"), QStringLiteral("/a")};
    kuvora.setProcessEnvironment(env);
    // The one line comes on standard error.
    kuvora.setReadChannel(QProcess::StandardError);
    kuvora.start(executable, arguments);
    QVERIFY2(kuvora.waitForStarted(ProcessTimeoutMs), qPrintable(kuvora.errorString()));

    // The auto-dial fails at once; the window then stays up, so the test
    // ends the program once the line is there: a line other than the map's
    // warnings, which come first.
    QByteArray err;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ProcessTimeoutMs);
    const auto failureLineCame = [&] {
        const QByteArray whole = err.left(err.lastIndexOf('\n') + 1); // whole lines only
        return linesStartingWith(whole, QStringLiteral("kuvora:")).size()
            > linesStartingWith(whole, QStringLiteral("kuvora: ") + system).size();
    };
    while (!failureLineCame() && kuvora.state() == QProcess::Running
           && std::chrono::steady_clock::now() < deadline) {
        kuvora.waitForReadyRead(1000);
        err += kuvora.readAllStandardError();
    }
    QVERIFY2(kuvora.state() == QProcess::Running || kuvora.exitCode() != 125,
             "running as root, and could not drop to the user \"nobody\"");
    QTest::qWait(200); // whatever else would come, a second line included
    kuvora.kill();
    kuvora.waitForFinished(ProcessTimeoutMs);
    err += kuvora.readAllStandardError();

    QStringList lines = linesStartingWith(err, QStringLiteral("kuvora:"));
    const QStringList mapWarnings = linesStartingWith(err, QStringLiteral("kuvora: ") + system);
    QCOMPARE(mapWarnings.size(), port == Port::MissingCom ? 1 : 0);
    for (const QString &warning : mapWarnings)
        lines.removeOne(warning);
    QVERIFY2(lines.size() == 1, err.constData());
    const QString &line = lines.first();
    QCOMPARE(line.contains(u"kuvora --portas"), port == Port::MissingCom);
    if (!device.isEmpty())
        QVERIFY2(line.contains(device), qPrintable(line));
    for (const QString &part : lineHas)
        QVERIFY2(line.contains(part), qPrintable(line));
    for (const QString &part : lineLacks)
        QVERIFY2(!line.contains(part), qPrintable(line));
    QCOMPARE(modem.readAvailable(), QByteArray());
}

// A port that takes no data (held by XOFF flow control): the dial command
// does not reach the modem, so no dial is made and no prompt comes. Standard
// error says so and why, the port is given back at once, and nothing that
// was queued for it goes out later.
void TestProgramOutput::dialNotSent()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal modem;
    QVERIFY2(modem.isValid(), qPrintable(modem.errorString()));
    termios before{};
    QVERIFY(modem.settings(&before));
    // The modem sends XOFF: the terminal (IXON, as set by default) takes no more output.
    QCOMPARE(::write(modem.masterFd(), "\x13", 1), ssize_t(1));
    modem.receive(0); // the echo of the XOFF, if any
    QProcess kuvora;
    startAutoDial(kuvora, modem.slavePath(), QStringLiteral("offscreen"));
    QVERIFY2(kuvora.waitForStarted(ProcessTimeoutMs), qPrintable(kuvora.errorString()));
    QByteArray err;
    const auto told = [&] {
        err += kuvora.readAllStandardError();
        return !linesStartingWith(err, QStringLiteral("kuvora:")).isEmpty() && err.endsWith('\n');
    };
    QTRY_VERIFY_WITH_TIMEOUT(told(), ProcessTimeoutMs);
    // The program goes on (its window is up); the port is free already.
    QVERIFY2(portGivenBack(modem.slaveFd(), before), err.constData());
    QCOMPARE(kuvora.state(), QProcess::Running);
    kuvora.terminate();
    QVERIFY2(kuvora.waitForFinished(ProcessTimeoutMs), "kuvora did not end");

    err += kuvora.readAllStandardError();
    const QStringList lines = linesStartingWith(err, QStringLiteral("kuvora:"));
    QVERIFY2(lines.size() == 1, err.constData());
    QVERIFY2(lines.first().contains(modem.slavePath()) && lines.first().contains(u"parou de aceitar dados")
                 && lines.first().contains(u"a discagem não foi efetuada"),
             qPrintable(lines.first()));
    // Output resumed, as an XON would: had anything been left queued on its
    // way to the modem, it would arrive now.
    QCOMPARE(::tcflow(modem.slaveFd(), TCOON), 0);
    QCOMPARE(modem.receive(0), QByteArray());
}

// "kuvora --portas" opens each port it lists, exclusively and with output
// post-processing off, for a moment: a signal in that moment must not leave
// the port so. Every COM name is mapped to one pseudo-terminal, and the
// program is terminated each time just as the test sees that port claimed.
void TestProgramOutput::portListingEndedBySignal()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal modem;
    QVERIFY2(modem.isValid(), qPrintable(modem.errorString()));
    termios before{};
    QVERIFY(modem.settings(&before));
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("kuvora")));
    QFile map(config.filePath(QStringLiteral("kuvora/portas.conf")));
    QVERIFY(map.open(QIODevice::WriteOnly));
    map.write("[portas]\n");
    for (int n = 1; n <= 300; ++n)
        map.write("COM" + QByteArray::number(n) + '=' + QFile::encodeName(modem.slavePath()) + '\n');
    map.close();
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config.path());

    int terminated = 0;
    for (int run = 0; run < 10; ++run) {
        QProcess kuvora;
        kuvora.setProcessEnvironment(env);
        kuvora.start(QStringLiteral(KUVORA_EXECUTABLE), {QStringLiteral("--portas")});
        QVERIFY2(kuvora.waitForStarted(ProcessTimeoutMs), qPrintable(kuvora.errorString()));
        QDeadlineTimer deadline(ProcessTimeoutMs);
        while (exclusiveMode(modem.slaveFd()) != 1 && kuvora.state() == QProcess::Running && !deadline.hasExpired())
            kuvora.waitForFinished(0);
        // Only while it runs: QProcess signals its own child and no other
        // process (a pid of 0 would be this test's whole process group).
        if (kuvora.state() == QProcess::Running)
            kuvora.terminate();
        // It may have ended in the wait above, its listing done: waiting
        // for a process that has ended says false.
        QVERIFY2(kuvora.state() == QProcess::NotRunning || kuvora.waitForFinished(ProcessTimeoutMs),
                 "kuvora did not end");
        if (kuvora.exitStatus() == QProcess::CrashExit)
            ++terminated;
        QVERIFY2(portGivenBack(modem.slaveFd(), before), qPrintable(QStringLiteral("run %1").arg(run)));
    }
    QVERIFY(terminated > 0);
}

// Without a display the program says so in one line of its own and ends
// with status 2, whatever the options, having written nothing to any port;
// a display named that does not open ends it the same way, not by Qt's abort.
void TestProgramOutput::noDisplayNoDial_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("lineHas");

    const QString none = QStringLiteral("nem DISPLAY nem WAYLAND_DISPLAY");
    const QString notOpened = QStringLiteral("não foi possível abrir a sessão gráfica");
    using L = QStringList;
    QTest::newRow("no display, no options") << QString() << QString() << L{} << none;
    QTest::newRow("no display, a number") << QString() << QString() << L{"/n", "5551234"} << none;
    QTest::newRow("no display, auto-dial") << QString() << QString() << L{"/n", "5551234", "/a"} << none;
    QTest::newRow("no display, xcb, auto-dial") << QStringLiteral("xcb") << QString() << L{"/a"} << none;
    QTest::newRow("no display, wayland, auto-dial") << QStringLiteral("wayland") << QString() << L{"/a"} << none;
    QTest::newRow("DISPLAY empty") << QString() << QStringLiteral("") << L{"/a"} << none;
    // A server that is not there.
    QTest::newRow("a display with no server") << QString() << QStringLiteral("free") << L{"/a"} << notOpened;
    QTest::newRow("a display with no server, no options") << QStringLiteral("xcb") << QStringLiteral("free") << L{}
                                                          << notOpened;
}

void TestProgramOutput::noDisplayNoDial()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QStringList, options);
    QFETCH(QString, lineHas);

    PseudoTerminal modem;
    QVERIFY2(modem.isValid(), qPrintable(modem.errorString()));
    QProcessEnvironment env = withoutDisplay();
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (display == u"free") {
        int number = 4000;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            ++number;
        display = QStringLiteral(":%1").arg(number);
    }
    if (!display.isNull())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess kuvora;
    kuvora.setProcessEnvironment(env);
    kuvora.start(QStringLiteral(KUVORA_EXECUTABLE), QStringList{QStringLiteral("/p") + modem.slavePath()} + options);
    QVERIFY2(kuvora.waitForFinished(ProcessTimeoutMs), qPrintable(kuvora.errorString()));
    const QByteArray err = kuvora.readAllStandardError();
    QVERIFY2(kuvora.exitStatus() == QProcess::NormalExit && kuvora.exitCode() == 2,
             qPrintable(QStringLiteral("status %1: %2").arg(kuvora.exitCode()).arg(QString::fromLocal8Bit(err))));
    const QStringList lines = linesStartingWith(err, QStringLiteral("kuvora:"));
    QVERIFY2(lines.size() == 1 && lines.first().contains(lineHas), err.constData());
    if (display.isEmpty())
        QCOMPARE(err, lines.first().toUtf8() + '\n');
    QCOMPARE(kuvora.readAllStandardOutput(), QByteArray());
    QCOMPARE(modem.receive(0), QByteArray());
}

// "kuvora --portas" with a map of a hundred thousand COM names lists every one
// with its file: in moments, where going over the whole map for each name
// took ten minutes (the wait here is only there so that no fault hangs the test).
void TestProgramOutput::portListingOfALargeMap()
{
    constexpr int Count = 100000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("kuvora"))));
    const QString mapFile = dir.filePath(QStringLiteral("kuvora/portas.conf"));
    QFile map(mapFile);
    QVERIFY(map.open(QIODevice::WriteOnly));
    QByteArray content = "[portas]\n";
    for (int n = 1; n <= Count; ++n)
        content += "COM" + QByteArray::number(n) + '=' + QFile::encodeName(dir.path()) + "/modem" + QByteArray::number(n) + '\n';
    QVERIFY(map.write(content) == content.size());
    map.close();

    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.path());
    QProcess kuvora;
    kuvora.setProcessEnvironment(env);
    kuvora.start(QStringLiteral(KUVORA_EXECUTABLE), {QStringLiteral("--portas")});
    QVERIFY2(kuvora.waitForFinished(5 * ProcessTimeoutMs), "kuvora --portas did not end");
    QCOMPARE(kuvora.exitCode(), 0);
    const QString out = QString::fromUtf8(kuvora.readAllStandardOutput());
    for (const int n : {1, 4, 5, 54321, Count}) {
        const QString line = QStringLiteral("  COM%1  %2/modem%1  ausente (mapeada em %3)\n").arg(n).arg(dir.path(), mapFile);
        QVERIFY2(out.contains(line), qPrintable(line));
    }
}

// The program finds its port keeper where the build puts it: with each dial
// a keeper holds the port too, and nothing is said. A copy of the program
// with its window's module alone has none: it says so once, and dials all the same.
void TestProgramOutput::keeperOfTheProgram_data()
{
    QTest::addColumn<bool>("alone");

    QTest::newRow("the built program") << false;
    QTest::newRow("a copy without its keeper") << true;
}

void TestProgramOutput::keeperOfTheProgram()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    QFETCH(bool, alone);

    PseudoTerminal modem;
    QVERIFY2(modem.isValid(), qPrintable(modem.errorString()));
    const QByteArray path = QFile::encodeName(modem.slavePath());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString executable = QStringLiteral(KUVORA_EXECUTABLE);
    if (alone) {
        executable = dir.filePath(QStringLiteral("kuvora"));
        QVERIFY(QFile::copy(QStringLiteral(KUVORA_EXECUTABLE), executable));
        QVERIFY(QFile::copy(QStringLiteral(KUVORA_WINDOW_MODULE), dir.filePath(QStringLiteral("kuvora-window.so"))));
    }
    QProcess kuvora;
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kuvora.setProcessEnvironment(env);
    kuvora.start(executable, {QStringLiteral("/p") + modem.slavePath(), QStringLiteral("/n"),
                              QStringLiteral("5551234"), QStringLiteral("/a")});
    QVERIFY2(kuvora.waitForStarted(ProcessTimeoutMs), qPrintable(kuvora.errorString()));
    QCOMPARE(modem.receive(13), QByteArray("ATDT5551234\r\n"));
    const pid_t program = pid_t(kuvora.processId());
    QList<int> holders = holdersOf(path);
    QVERIFY(holders.removeOne(program));
    if (alone) {
        QVERIFY(holders.isEmpty());
    } else {
        QCOMPARE(holders.size(), 1);
        QFile status(QStringLiteral("/proc/%1/status").arg(holders.first()));
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QByteArray fields = status.readAll();
        QVERIFY2(fields.startsWith("Name:\tkuvora-portkee"), fields.constData());
        QVERIFY2(fields.contains("\nPPid:\t" + QByteArray::number(program) + '\n'), fields.constData());
    }
    ::kill(program, SIGTERM);
    QVERIFY2(kuvora.waitForFinished(ProcessTimeoutMs), "kuvora did not end");
    QCOMPARE(modem.receive(CancelAndHangUp.size()), CancelAndHangUp);
    const QStringList lines = linesStartingWith(kuvora.readAllStandardError(), QStringLiteral("kuvora:"));
    if (alone) {
        QVERIFY2(lines.size() == 1 && lines.first().contains(u"kuvora-portkeeper")
                     && lines.first().contains(u"não foi encontrado"),
                 qPrintable(lines.join(u'\n')));
    } else {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }
}

QTEST_GUILESS_MAIN(TestProgramOutput)
#include "tst_programoutput.moc"
