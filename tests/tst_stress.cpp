// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Long runs of the real window: a thousand dials in a row, and the serial
// port's faults over and over among ordinary dials. Every dial sends exactly
// its bytes, and nothing is left behind: no descriptor, no growing memory, no
// changed file or terminal setting, no window that stops answering.
#include "front/optionscan.h"
#include "principal/tkuvora1.h"
#include "support/control.h"
#include "support/dialbytes.h"
#include "support/portstate.h"
#include "support/promptcloser.h"
#include "support/pseudoterminal.h"
#include "support/recordingview.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KUVORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUVORA_ADDRESS_SANITIZER 1
#endif
#endif

using namespace std::chrono_literals;

namespace {

// Resident memory now, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// What is open now that was not, and what was open and is no longer.
QString descriptorChange(const QStringList &before, const QStringList &now)
{
    QStringList change;
    for (const QString &d : now)
        change.append(before.contains(d) ? QString() : QStringLiteral("+ ") + d);
    for (const QString &d : before)
        change.append(now.contains(d) ? QString() : QStringLiteral("- ") + d);
    change.removeAll(QString());
    return change.join(u"; ");
}

QString shown(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" <>-"));
}

// What can be seen of a file that nobody may touch.
struct FileState
{
    QByteArray content;
    struct stat info{};

    static FileState of(const QString &path)
    {
        FileState state;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            state.content = file.readAll();
        ::stat(QFile::encodeName(path).constData(), &state.info);
        return state;
    }

    bool operator==(const FileState &other) const
    {
        return content == other.content && info.st_size == other.info.st_size
            && info.st_mtim.tv_sec == other.info.st_mtim.tv_sec && info.st_mtim.tv_nsec == other.info.st_mtim.tv_nsec
            && info.st_ctim.tv_sec == other.info.st_ctim.tv_sec && info.st_ctim.tv_nsec == other.info.st_ctim.tv_nsec;
    }
};

// The window with its controls at hand, and the user's side of the prompt.
struct Dialler : WindowFixture<Tkuvora1>
{
    explicit Dialler(const QStringList &arguments)
        : WindowFixture(arguments)
    {
        closer.onPrompt([this] {
            if (duringPrompt)
                duringPrompt();
        });
    }

    // The window still takes events, shows no box and is not left disabled.
    bool responsive()
    {
        bool ticked = false;
        QTimer::singleShot(0, &w, [&ticked] { ticked = true; });
        for (int i = 0; i < 500 && !ticked; ++i)
            QTest::qWait(10);
        return ticked && !QApplication::activeModalWidget() && w.isVisible() && w.isEnabled();
    }

    PromptCloser closer;
    std::function<void()> duringPrompt;
};

} // namespace

class TestStress final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void thousandDials();
    void faultsAmongDials();

private:
    // One ordinary dial on pty; false with a message when its bytes or its
    // status lines are not exactly those of the number.
    static bool dialExactly(Dialler &d, PseudoTerminal &pty, const QString &number, bool tone, QString *why);
};

bool TestStress::dialExactly(Dialler &d, PseudoTerminal &pty, const QString &number, bool tone, QString *why)
{
    (tone ? d.tom : d.pulso)->setChecked(true);
    d.telefone->setText(number);
    const QByteArray command = (tone ? "ATDT" : "ATDP") + number.toLatin1() + "\r\n";
    const int prompts = d.closer.count();
    QByteArray atPrompt;
    d.duringPrompt = [&] { atPrompt = pty.readUntil(command.size(), PseudoTerminal::ArrivalTimeout); };

    d.w.DiscarClick();
    d.duringPrompt = nullptr;

    const QByteArray after = pty.readUntil(CancelAndHangUp.size(), PseudoTerminal::ArrivalTimeout);
    const QStringList lines = d.status->items();
    if (d.closer.count() != prompts + 1)
        *why = QStringLiteral("%1 prompts for one dial").arg(d.closer.count() - prompts);
    else if (atPrompt != command)
        *why = QStringLiteral("at the prompt: %1, not %2").arg(shown(atPrompt), shown(command));
    else if (after != CancelAndHangUp)
        *why = QStringLiteral("after the prompt: %1").arg(shown(after));
    else if (lines.size() != 4 || lines.constLast() != dial::TextReleased)
        *why = QStringLiteral("status: %1").arg(lines.join(u'|'));
    else
        return true;
    return false;
}

void TestStress::thousandDials()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios settings{};
    QVERIFY(pty.settings(&settings));
    Dialler d({QStringLiteral("/p") + pty.slavePath()});
    d.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.w));

    // Qt 6.8 puts the prompt's information icon into its pixmap cache under a
    // new key for every message box, until the cache's limit (the figures:
    // docs/performance.md); Qt 6.4 does not. Bounded, and Qt's: with a small
    // limit the cache is full before the warm-up ends, and what grows after
    // it is the program's.
    QPixmapCache::setCacheLimit(256);
    // Memory settles once every code path has run a few times.
    constexpr int WarmUp = 50;
#ifdef KUVORA_ADDRESS_SANITIZER
    // Fewer under the sanitizers, which check every dial's memory as it goes
    // and leave out the check of the whole (below): slow, and no more found.
    constexpr int Dials = 200;
#else
    constexpr int Dials = 1000;
#endif
    QStringList descriptors;
    qint64 warmResident = -1;
    for (int i = 0; i < Dials; ++i) {
        // After the first dial: its prompt opens what Qt keeps open. (That a
        // dial alone leaves no descriptor, the first one too, is
        // tst_dial's successfulDial.)
        if (i == 1)
            descriptors = openDescriptors();
        if (i == WarmUp)
            warmResident = residentBytes();
        // Numbers of changing length, tone and pulse by turns.
        const QString number = QString::number(i) + QString(i % 7, u'-') + QStringLiteral("5551234");
        QString why;
        QVERIFY2(dialExactly(d, pty, number, i % 2 == 0, &why), qPrintable(QStringLiteral("dial %1: %2").arg(i).arg(why)));
    }

    const QStringList descriptorsNow = openDescriptors();
    QVERIFY2(descriptorsNow == descriptors, qPrintable(descriptorChange(descriptors, descriptorsNow)));
    QVERIFY(pty.receive(0).isEmpty());
    termios after{};
    QVERIFY(pty.settings(&after));
    QVERIFY(sameSettings(after, settings));
    QCOMPARE(exclusiveMode(pty.slaveFd()), 0);

    const qint64 endResident = residentBytes();
    qInfo("resident memory after %d dials: %lld KiB; after %d: %lld KiB", WarmUp, warmResident / 1024, Dials,
          endResident / 1024);
#ifdef KUVORA_ADDRESS_SANITIZER
    // AddressSanitizer keeps freed memory in quarantine, so resident memory
    // grows by design; its leak checker looks at every allocation instead.
#else
    // Generous, so that the allocator's ups and downs never exceed it; a leak
    // of a few KiB a dial does. Smaller leaks are the sanitizer build's.
    const qint64 margin = std::max<qint64>(2 << 20, warmResident / 10);
    QVERIFY2(endResident - warmResident <= margin,
             qPrintable(QStringLiteral("grew by %1 KiB").arg((endResident - warmResident) / 1024)));
#endif
}

void TestStress::faultsAmongDials()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    termios settings{};
    QVERIFY(pty.settings(&settings));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("ttyS1"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a modem\n");
    }
    const FileState fileBefore = FileState::of(file);

    Dialler d({QStringLiteral("/p") + pty.slavePath()});
    d.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.w));
    const QStringList failed{dial::TextOpenFailed, dial::TextNotDialled};

    constexpr int Rounds = 25;
    QStringList descriptors;
    for (int round = 0; round < Rounds; ++round) {
        // After the first round: the first prompt opens what Qt keeps open.
        if (round == 1)
            descriptors = openDescriptors();
        const QString at = QStringLiteral("round %1: ").arg(round);
        QString why;

        // The port held by another program, by flock or by TIOCEXCL in turns.
        const bool byFlock = round % 2 == 0;
        QVERIFY(byFlock ? ::flock(pty.slaveFd(), LOCK_EX) == 0 : ::ioctl(pty.slaveFd(), TIOCEXCL) == 0);
        const int prompts = d.closer.count();
        d.w.DiscarClick();
        QVERIFY(byFlock ? ::flock(pty.slaveFd(), LOCK_UN) == 0 : ::ioctl(pty.slaveFd(), TIOCNXCL) == 0);
        QCOMPARE(d.status->items(), failed);
        QCOMPARE(d.closer.count(), prompts);
        QVERIFY2(pty.readAvailable().isEmpty(), qPrintable(at + QStringLiteral("bytes reached a held port")));
        QVERIFY2(d.responsive(), qPrintable(at + QStringLiteral("not responsive after a held port")));

        // A file where the port should be.
        d.porta->setEditText(file);
        d.w.DiscarClick();
        QCOMPARE(d.status->items(), failed);
        QVERIFY2(FileState::of(file) == fileBefore, qPrintable(at + QStringLiteral("the file was touched")));

        // The modem unplugged while the prompt is up: the rest of the dial
        // cannot be written, and the dial still ends and releases the port.
        {
            PseudoTerminal gone;
            QVERIFY2(gone.isValid(), qPrintable(gone.errorString()));
            d.porta->setEditText(gone.slavePath());
            d.telefone->setText(QStringLiteral("5551234"));
            d.duringPrompt = [&] { gone.closeMaster(); };
            d.w.DiscarClick();
            d.duringPrompt = nullptr;
            QCOMPARE(d.status->items().size(), 4);
            QCOMPARE(d.status->items().constLast(), dial::TextReleased);
        }
        QVERIFY2(d.responsive(), qPrintable(at + QStringLiteral("not responsive after the modem went")));

        // The other end never reads, and the dial command is more than a
        // pseudo-terminal buffers: every write gives up after the write
        // time-out, short here (the window's own would make each round wait
        // seconds), and the port is released all the same.
        {
            PseudoTerminal stalled;
            QVERIFY2(stalled.isValid(), qPrintable(stalled.errorString()));
            termios stalledSettings{};
            QVERIFY(stalled.settings(&stalledSettings));
            const QString number(1 << 18, u'5');

            RecordingView view;
            dial::runDial({stalled.slavePath(), number, dial::DialMode::Tone}, view, 20ms);
            QCOMPARE(view.status.size(), 3);
            QCOMPARE(view.status.constLast(), dial::TextNotDialled);
            QVERIFY(view.prompts.isEmpty());
            termios stalledAfter{};
            QVERIFY(stalled.settings(&stalledAfter));
            QVERIFY(sameSettings(stalledAfter, stalledSettings));
            QCOMPARE(exclusiveMode(stalled.slaveFd()), 0);

            // Once the other end reads again: the dial command only as far as
            // it fitted, never its line end, and nothing after it (a dial
            // command that did not reach the modem is no dial). Then the same
            // port takes a whole dial.
            const QByteArray arrived = stalled.receive(0);
            const QByteArray command = "ATDT" + number.toLatin1();
            qsizetype sent = 0;
            while (sent < arrived.size() && sent < command.size() && arrived.at(sent) == command.at(sent))
                ++sent;
            QVERIFY2(sent > 4 && sent < command.size(), qPrintable(at + QStringLiteral("%1 bytes of the command").arg(sent)));
            QVERIFY2(arrived.size() == sent,
                     qPrintable(at + shown(arrived.sliced(sent).left(40))));
            d.porta->setEditText(stalled.slavePath());
            QVERIFY2(dialExactly(d, stalled, QStringLiteral("0800"), true, &why), qPrintable(at + why));
        }
        QVERIFY2(d.responsive(), qPrintable(at + QStringLiteral("not responsive after a stalled port")));

        // And the first port dials as ever.
        d.porta->setEditText(pty.slavePath());
        QVERIFY2(dialExactly(d, pty, QString::number(round), round % 2 == 0, &why), qPrintable(at + why));
    }

    const QStringList descriptorsNow = openDescriptors();
    QVERIFY2(descriptorsNow == descriptors, qPrintable(descriptorChange(descriptors, descriptorsNow)));
    QVERIFY(FileState::of(file) == fileBefore);
    termios after{};
    QVERIFY(pty.settings(&after));
    QVERIFY(sameSettings(after, settings));
    QCOMPARE(exclusiveMode(pty.slaveFd()), 0);
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
