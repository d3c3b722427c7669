// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// UUCP lock files, which anyone may put into the lock folders: only a regular
// file naming a running process other than this one counts, whatever else
// stands under the name.
#include "dial/uucplock.h"
#include "support/pseudoterminal.h"
#include "support/uucplockfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray Device("ttyS1");
const QByteArray LockName = "LCK.." + Device;

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

enum class Entry {
    LiveText,
    LiveBinary,
    DeadText,
    Zombie,
    OwnPid,
    Garbage,
    LongFile,
    LinkToLiveLock,
    LinkToTerminal,
    DanglingLink,
    Fifo,
    Directory,
};

} // namespace

class TestUucpLock final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void entries_data();
    void entries();
    void lockNames_data();
    void lockNames();
    void folderReadOnceUnderTwoNames();
    void generatedFolders();

private:
    QList<pid_t> zombies; // reaped after each test

    // Puts entry under the lock file's name in dir; returns the pid that a
    // holder found there must name (0: none may be found).
    pid_t make(const QTemporaryDir &dir, Entry entry, PseudoTerminal &pty, QRandomGenerator &random);
};

pid_t TestUucpLock::make(const QTemporaryDir &dir, Entry entry, PseudoTerminal &pty, QRandomGenerator &random)
{
    const QString lock = dir.filePath(QString::fromLatin1(LockName));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    // The test runner: a running process that is not this one.
    const pid_t live = ::getppid();
    switch (entry) {
    case Entry::LiveText:
        writeFile(lock, asciiLock(live));
        return live;
    case Entry::LiveBinary:
        writeFile(lock, binaryLock(live));
        return live;
    case Entry::DeadText:
        writeFile(lock, asciiLock(deadPid()));
        return 0;
    case Entry::Zombie: {
        // A child that has ended and is not reaped: kill(pid, 0) still succeeds.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        zombies.append(child);
        siginfo_t info{};
        ::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT);
        writeFile(lock, asciiLock(child));
        return 0;
    }
    case Entry::OwnPid:
        writeFile(lock, asciiLock(::getpid()));
        return 0;
    case Entry::Garbage: {
        QByteArray bytes(random.bounded(200), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        // Never a number, and never exactly four bytes that could be one.
        bytes.append(bytes.size() == 3 ? "xx" : "x");
        writeFile(lock, bytes);
        return 0;
    }
    case Entry::LongFile:
        writeFile(lock, asciiLock(live) + QByteArray(100, ' '));
        return 0;
    case Entry::LinkToLiveLock:
        writeFile(elsewhere, asciiLock(live));
        QFile::link(elsewhere, lock);
        return 0;
    case Entry::LinkToTerminal:
        QFile::link(pty.slavePath(), lock);
        return 0;
    case Entry::DanglingLink:
        QFile::link(dir.filePath(QStringLiteral("nothing")), lock);
        return 0;
    case Entry::Fifo:
        ::mkfifo(QFile::encodeName(lock).constData(), 0644);
        return 0;
    case Entry::Directory:
        ::mkdir(QFile::encodeName(lock).constData(), 0755);
        return 0;
    }
    return 0;
}

void TestUucpLock::cleanup()
{
    for (const pid_t zombie : std::as_const(zombies))
        ::waitpid(zombie, nullptr, 0);
    zombies.clear();
}

void TestUucpLock::entries_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("text pid, running") << Entry::LiveText;
    QTest::newRow("binary pid, running") << Entry::LiveBinary;
    QTest::newRow("text pid, gone") << Entry::DeadText;
    QTest::newRow("text pid, ended but not reaped") << Entry::Zombie;
    QTest::newRow("this process") << Entry::OwnPid;
    QTest::newRow("no pid") << Entry::Garbage;
    QTest::newRow("longer than any lock file") << Entry::LongFile;
    QTest::newRow("link to a lock file") << Entry::LinkToLiveLock;
    QTest::newRow("link to a terminal") << Entry::LinkToTerminal;
    QTest::newRow("dangling link") << Entry::DanglingLink;
    QTest::newRow("FIFO") << Entry::Fifo;
    QTest::newRow("directory") << Entry::Directory;
}

void TestUucpLock::entries()
{
    QFETCH(Entry, entry);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    QRandomGenerator random(1);
    const pid_t expected = make(dir, entry, pty, random);
    const QByteArray ring("RING\r\n");
    QCOMPARE(::write(pty.masterFd(), ring.constData(), size_t(ring.size())), ssize_t(ring.size()));

    const auto holder = dial::uucpLockHolder(Device, {QFile::encodeName(dir.path())});

    QCOMPARE(holder ? holder->pid : 0, expected);
    if (holder)
        QCOMPARE(holder->file, QFile::encodeName(dir.filePath(QString::fromLatin1(LockName))));
    // Nothing was read from the terminal behind a link.
    char buffer[64];
    const ssize_t size = ::read(pty.slaveFd(), buffer, sizeof buffer);
    QVERIFY(size > 0 && QByteArray(buffer, size).startsWith("RING"));
}

void TestUucpLock::lockNames_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArray>("lockName"); // a lock file under this name is found

    using L = QByteArrayList;
    QTest::newRow("UART") << QByteArray("/dev/ttyS1") << L{"ttyS1"} << QByteArray("LCK..ttyS1");
    QTest::newRow("pseudo-terminal, as minicom names it") << QByteArray("/dev/pts/7") << L{"7", "pts_7"}
                                                          << QByteArray("LCK..7");
    QTest::newRow("pseudo-terminal, as lockdev names it") << QByteArray("/dev/pts/7") << L{"7", "pts_7"}
                                                          << QByteArray("LCK..pts_7");
    QTest::newRow("deeper below /dev") << QByteArray("/dev/usb/tts/0") << L{"0", "usb_tts_0"}
                                       << QByteArray("LCK..usb_tts_0");
    QTest::newRow("outside /dev") << QByteArray("/tmp/modem") << L{"modem"} << QByteArray("LCK..modem");
}

// The names a lock file of the device may bear, and a holder found under each.
void TestUucpLock::lockNames()
{
    QFETCH(QByteArray, device);
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArray, lockName);

    QCOMPARE(dial::uucpLockNames(device), names);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QString::fromLatin1(lockName)), asciiLock(::getppid())));
    const auto holder = dial::uucpLockHolder(dial::uucpLockNames(device), {QFile::encodeName(dir.path())});
    QVERIFY(holder);
    QCOMPARE(holder->pid, ::getppid());
    QCOMPARE(holder->file, QFile::encodeName(dir.path()) + '/' + lockName);
}

// /var/lock is mostly a link to /run/lock: one folder, under two names.
void TestUucpLock::folderReadOnceUnderTwoNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("lock"));
    const QString alias = dir.filePath(QStringLiteral("alias"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::link(folder, alias));
    QVERIFY(writeFile(folder + u'/' + QString::fromLatin1(LockName), asciiLock(::getppid())));

    const auto holder = dial::uucpLockHolder(Device, {QFile::encodeName(alias), QFile::encodeName(folder)});
    QVERIFY(holder);
    QCOMPARE(holder->file, QFile::encodeName(alias) + '/' + LockName);
    QVERIFY(!dial::uucpLockHolder("ttyS2", {QFile::encodeName(alias), QFile::encodeName(folder)}));
}

// Generated pairs of lock folders: a holder is found exactly when one of the
// folders holds a regular lock file naming a running process not this one.
void TestUucpLock::generatedFolders()
{
    QRandomGenerator random(20261217);
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    for (int i = 0; i < 300; ++i) {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(first.isValid() && second.isValid());
        const pid_t firstPid = make(first, Entry(random.bounded(int(Entry::Directory) + 1)), pty, random);
        const pid_t secondPid = make(second, Entry(random.bounded(int(Entry::Directory) + 1)), pty, random);
        const auto holder = dial::uucpLockHolder(Device, {QFile::encodeName(first.path()), QFile::encodeName(second.path())});
        const pid_t expected = firstPid ? firstPid : secondPid;
        QCOMPARE(holder ? holder->pid : 0, expected);
    }
    QCOMPARE(pty.readAvailable(), QByteArray());
}

QTEST_GUILESS_MAIN(TestUucpLock)
#include "tst_uucplock.moc"
