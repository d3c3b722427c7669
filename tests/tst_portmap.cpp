// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Which device a COM name opens: kuvora/portas.conf in the user's and the
// system's configuration folders, read once, never written, its broken
// entries skipped one by one; a dial by a mapped COM name; and the lines that
// "kuvora --portas" offers for portas.conf.
#include "front/portlisting.h"
#include "dial/dialprocedure.h"
#include "dial/portmap.h"
#include "dial/portname.h"
#include "support/dialbytes.h"
#include "support/pseudoterminal.h"
#include "support/recordingview.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null content is no file; anything else is written as portas.conf.
bool writeMap(const QString &folder, const QByteArray &content)
{
    if (content.isNull())
        return true;
    if (!QDir().mkpath(folder + QStringLiteral("/kuvora")))
        return false;
    QFile file(folder + QStringLiteral("/kuvora/portas.conf"));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// "3=/dev/a 4=/dev/b": the map as COM numbers and devices.
QString describe(const dial::PortMap &map)
{
    QStringList parts;
    for (const dial::PortMap::Entry &entry : map.entries())
        parts.append(QString::number(entry.number) + u'=' + QString::fromLocal8Bit(entry.device));
    return parts.join(u' ');
}

} // namespace

class TestPortMap final : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void notARegularFile_data();
    void notARegularFile();
    void hugeMap();
    void unreachableFile_data();
    void unreachableFile();
    void manyEntries();
    void comNamesThroughTheMap_data();
    void comNamesThroughTheMap();
    void dialByMappedName();
    void offeredNames_data();
    void offeredNames();
};

void TestPortMap::read_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("system");
    const QByteArray none;
    QTest::addColumn<QString>("map");
    QTest::addColumn<QStringList>("warnings"); // a part of each warning, in order

    using L = QStringList;
    QTest::newRow("no files") << none << none << "" << L{};
    QTest::newRow("empty file") << QByteArray("") << none << "" << L{};
    QTest::newRow("user's map")
        << QByteArray("[portas]\nCOM3=/dev/serial/by-id/usb-0572_1329_12345678-if00\nCOM1=/dev/ttyACM0\n")
        << none << "1=/dev/ttyACM0 3=/dev/serial/by-id/usb-0572_1329_12345678-if00" << L{};
    QTest::newRow("system's map") << none << QByteArray("[portas]\nCOM2=/dev/ttyUSB0\n")
                                  << "2=/dev/ttyUSB0" << L{};
    QTest::newRow("the user's wins, name by name")
        << QByteArray("[portas]\nCOM3=/dev/ttyACM0\n") << QByteArray("[portas]\nCOM3=/dev/ttyUSB0\nCOM4=/dev/ttyUSB1\n")
        << "3=/dev/ttyACM0 4=/dev/ttyUSB1" << L{};
    QTest::newRow("any letter case, and blanks around")
        << QByteArray("[portas]\ncom3 = /dev/ttyACM0\ncOm12=/dev/ttyUSB0\n") << none
        << "3=/dev/ttyACM0 12=/dev/ttyUSB0" << L{};
    QTest::newRow("a comma in the path, quoted or not")
        << QByteArray("[portas]\nCOM1=/dev/serial/by-id/usb-A,B-if00\nCOM2=\"/dev/x,y\"\n") << none
        << "1=/dev/serial/by-id/usb-A,B-if00 2=/dev/x,y" << L{};
    QTest::newRow("broken entries, each skipped by itself")
        << QByteArray("[portas]\nCOM0=/dev/ttyACM0\nCOM3=ttyACM0\nCOM4=/dev/ttyACM1\nCOM5=\nLPT1=/dev/lp0\n")
        << QByteArray("[portas]\nCOM3=/dev/ttyUSB0\n")
        << "3=/dev/ttyUSB0 4=/dev/ttyACM1"
        << L{"\"COM0=/dev/ttyACM0\"", "\"COM3=ttyACM0\": o dispositivo deve ser um caminho absoluto",
             "\"COM5=\"", "\"LPT1=/dev/lp0\": \"LPT1\" não é um nome de porta"};
    QTest::newRow("outside the section") << QByteArray("COM1=/dev/ttyACM0\n[modems]\nCOM2=/dev/ttyACM0\n[portas]\nCOM3=/dev/ttyACM0\n")
                                         << none << "3=/dev/ttyACM0"
                                         << L{"\"COM1=/dev/ttyACM0\" está fora da seção [portas]",
                                              "\"modems/COM2=/dev/ttyACM0\" está fora da seção [portas]"};
    QTest::newRow("one name twice in one file")
        << QByteArray("[portas]\nCOM3=/dev/ttyACM0\ncom3=/dev/ttyACM1\n") << none << "3=/dev/ttyACM0"
        << L{"\"com3=/dev/ttyACM1\": COM3 já foi dada"};
    // Values are text: nothing in them is decoded into anything else. Here,
    // as QSettings writes a variant, a list holding a list holding a list...
    // deeper than a stack could follow (2.5 MB).
    QByteArray nested = "[portas]\nCOM3=@Variant(";
    for (int i = 0; i < 150000; ++i)
        nested += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    nested += "\\0\\0\\0\\t\\0\\0\\0\\0)\nCOM4=/dev/ttyACM1\n";
    QTest::newRow("a deeply nested @Variant value") << nested << none << "4=/dev/ttyACM1"
                                                   << L{"\"COM3=@Variant(?"};
    QTest::newRow("@ByteArray and @Invalid are text too")
        << QByteArray("[portas]\nCOM3=@ByteArray(/dev/ttyACM0)\nCOM4=@Invalid()\n") << none << ""
        << L{"\"COM3=@ByteArray(/dev/ttyACM0)\": o dispositivo deve ser", "\"COM4=@Invalid()\": o dispositivo deve ser"};
    QTest::newRow("[PORTAS] after [portas]: the first holds")
        << QByteArray("[portas]\nCOM3=/dev/ttyACM0\n[PORTAS]\nCOM3=/dev/ttyACM1\nCOM4=/dev/ttyACM2\n") << none
        << "3=/dev/ttyACM0" << L{"a seção [PORTAS] (linha 3) repete [portas] com outra grafia; vale a primeira"};
    QTest::newRow("[PORTAS] before [portas]: the first holds")
        << QByteArray("[PORTAS]\nCOM4=/dev/ttyACM2\n[portas]\nCOM3=/dev/ttyACM0\n") << none
        << "4=/dev/ttyACM2" << L{"a seção [portas] (linha 3) repete [PORTAS]"};
    QTest::newRow("[portas] twice, written alike: one section")
        << QByteArray("[portas]\nCOM3=/dev/ttyACM0\n[modems]\n[portas]\nCOM4=/dev/ttyACM1\n") << none
        << "3=/dev/ttyACM0 4=/dev/ttyACM1" << L{};
    QTest::newRow("comments, a byte-order mark and CR LF")
        << QByteArray("\xEF\xBB\xBF; the modems\r\n[portas]\r\n# USB\r\nCOM3=/dev/ttyACM0 ; the USR\r\n") << none
        << "3=/dev/ttyACM0" << L{};
    QTest::newRow("a control character stays out of the warning")
        << QByteArray("[portas]\nCOM3=dev\\ttty\n") << none << "" << L{"\"COM3=dev?tty\""};
}

void TestPortMap::read()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(QString, map);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString userFolder = dir.filePath(QStringLiteral("user"));
    const QString systemFolder = dir.filePath(QStringLiteral("system"));
    QVERIFY(writeMap(userFolder, user));
    QVERIFY(writeMap(systemFolder, system));

    QStringList told;
    const dial::PortMap portMap = dial::PortMap::read({userFolder, systemFolder},
                                                      [&](const QString &line) { told.append(line); });
    QCOMPARE(describe(portMap), map);
    QCOMPARE(told.size(), warnings.size());
    for (qsizetype i = 0; i < told.size(); ++i) {
        QVERIFY2(told[i].startsWith(QStringLiteral("kuvora: ") + userFolder + QStringLiteral("/kuvora/portas.conf: ")),
                 qPrintable(told[i]));
        QVERIFY2(told[i].contains(warnings[i]), qPrintable(told[i]));
        QVERIFY2(told[i].endsWith(QStringLiteral("; entrada ignorada")) || told[i].endsWith(QStringLiteral("; seção ignorada")),
                 qPrintable(told[i]));
    }
}

void TestPortMap::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("a folder") << QStringLiteral("uma pasta");
    QTest::newRow("a FIFO") << QStringLiteral("um FIFO");
    QTest::newRow("a device") << QStringLiteral("um dispositivo");
    QTest::newRow("a socket") << QStringLiteral("um socket");
}

// Anything but a regular file where the map should be is said and skipped,
// the next folder's map still read; and it is never opened: a FIFO's writer
// would see its reader come, a device could be set going (the serial
// console once was). The device here is a pseudo-terminal, which the name
// reaches through a link.
void TestPortMap::notARegularFile()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString userFolder = dir.filePath(QStringLiteral("user"));
    const QString systemFolder = dir.filePath(QStringLiteral("system"));
    const QString file = userFolder + QStringLiteral("/kuvora/portas.conf");
    QVERIFY(QDir().mkpath(userFolder + QStringLiteral("/kuvora")));
    QVERIFY(writeMap(systemFolder, "[portas]\nCOM3=/dev/ttyUSB0\n"));
    std::optional<PseudoTerminal> device;
    int socket = -1;
    const auto closeSocket = qScopeGuard([&] {
        if (socket >= 0)
            ::close(socket);
    });
    QString object = file; // what an open would open
    if (kind == u"uma pasta") {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == u"um FIFO") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    } else if (kind == u"um dispositivo") {
        device.emplace();
        QVERIFY2(device->isValid(), qPrintable(device->errorString()));
        object = device->slavePath();
        QVERIFY(QFile::link(object, file));
    } else {
        socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(file);
        QVERIFY(socket >= 0 && size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    }

    // An open of the object shows as an event on it (not one for O_PATH,
    // which opens nothing, where the kernel is recent enough to tell them apart).
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(events >= 0);
    const auto closeEvents = qScopeGuard([&] { ::close(events); });
    QVERIFY(::inotify_add_watch(events, QFile::encodeName(object).constData(), IN_OPEN) >= 0);
    const auto opened = [&] {
        alignas(inotify_event) char buffer[4096];
        return ::read(events, buffer, sizeof buffer) > 0;
    };
    bool pathOpensSeen = false;
    {
        const int probe = ::open(QFile::encodeName(object).constData(), O_PATH | O_CLOEXEC);
        QVERIFY(probe >= 0);
        ::close(probe);
        pathOpensSeen = opened();
    }

    QStringList told;
    const dial::PortMap portMap = dial::PortMap::read({userFolder, systemFolder},
                                                      [&](const QString &line) { told.append(line); });
    QCOMPARE(describe(portMap), QStringLiteral("3=/dev/ttyUSB0"));
    QVERIFY2(pathOpensSeen || !opened(), "the object was opened");
    QCOMPARE(told, QStringList{QStringLiteral("kuvora: %1: não é um arquivo comum (é %2); ignorado").arg(file, kind)});
    if (pathOpensSeen)
        QSKIP("this kernel reports an O_PATH descriptor as an open: whether the map was opened could not be told");
}

// A map of millions of broken lines: the first few are said, then how many
// more there were, in one line. Its folder named twice ($XDG_CONFIG_HOME
// again in $XDG_CONFIG_DIRS), it is read once.
void TestPortMap::hugeMap()
{
    constexpr qsizetype Lines = (15 << 20) / 6;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeMap(dir.path(), "[portas]\n" + QByteArray("COM2=\n").repeated(Lines)));
    QStringList told;
    const dial::PortMap map = dial::PortMap::read({dir.path(), dir.path()},
                                                  [&](const QString &line) { told.append(line); });
    QCOMPARE(describe(map), QString());
    QCOMPARE(told.size(), 11);
    for (qsizetype i = 0; i < 10; ++i)
        QVERIFY2(told[i].contains(u"\"COM2=\": o dispositivo deve ser um caminho absoluto"), qPrintable(told[i]));
    QVERIFY2(told.last().endsWith(QStringLiteral(": mais %1 avisos sobre este arquivo, não mostrados").arg(Lines - 10)),
             qPrintable(told.last()));
}

void TestPortMap::unreachableFile_data()
{
    QTest::addColumn<QString>("folder"); // below the test's folder; "loop" links to itself
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder that links to itself") << QStringLiteral("loop") << QStringLiteral("ligações simbólicas demais, em laço");
    QTest::newRow("a folder name too long") << QString(300, u'c') << QStringLiteral("nome de arquivo longo demais");
    QTest::newRow("a folder that cannot be read") << QStringLiteral("locked")
                                                  << QStringLiteral("permissão negada numa das pastas acima dele");
}

// A configuration folder that cannot be read or reached: said as for an
// unreadable file, and the next folder's map still read.
void TestPortMap::unreachableFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString userFolder = dir.filePath(folder);
    const QString systemFolder = dir.filePath(QStringLiteral("system"));
    QVERIFY(writeMap(systemFolder, "[portas]\nCOM3=/dev/ttyUSB0\n"));
    if (folder == u"loop") {
        QVERIFY(QFile::link(userFolder, userFolder));
    } else if (folder == u"locked") {
        if (::geteuid() == 0)
            QSKIP("root reads any folder");
        QVERIFY(writeMap(userFolder, "[portas]\nCOM3=/dev/ttyACM0\n"));
        QVERIFY(QFile::setPermissions(userFolder + QStringLiteral("/kuvora"), QFileDevice::Permissions()));
    }
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(userFolder + QStringLiteral("/kuvora"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                          | QFileDevice::ExeOwner);
    });

    QStringList told;
    const dial::PortMap portMap = dial::PortMap::read({userFolder, systemFolder},
                                                      [&](const QString &line) { told.append(line); });
    QCOMPARE(describe(portMap), QStringLiteral("3=/dev/ttyUSB0"));
    QCOMPARE(told, QStringList{QStringLiteral("kuvora: %1/kuvora/portas.conf: não foi possível ler o arquivo (%2); ignorado")
                                   .arg(userFolder, reason)});
}

// A map of a hundred thousand entries is read, and listed by --portas's
// lookups, in about the time of its size: the test would run for hours if
// either went over every entry for each. Read for one name, as a dial reads
// it, the last entry is found, and a name given again after all the others
// is still told apart by its number.
void TestPortMap::manyEntries()
{
    constexpr uint Count = 100000;
    QByteArray content = "[portas]\n";
    for (uint n = 1; n <= Count; ++n)
        content += "COM" + QByteArray::number(n) + "=/dev/modem" + QByteArray::number(n) + '\n';
    content += " com54321 = /dev/again\n";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeMap(dir.path(), content));
    const QString repeated = QStringLiteral("kuvora: %1/kuvora/portas.conf: \"com54321=/dev/again\": COM54321 já foi dada "
                                            "como \"COM54321\"; entrada ignorada").arg(dir.path());
    for (const std::optional<uint> only : {std::optional<uint>(), std::optional<uint>(Count), std::optional<uint>(54321)}) {
        QStringList told;
        const dial::PortMap map = dial::PortMap::read({dir.path()}, [&](const QString &line) { told.append(line); }, only);
        QCOMPARE(told, QStringList{repeated});
        const QList<dial::PortMap::Entry> entries = map.entries();
        QCOMPARE(entries.size(), only ? 1 : qsizetype(Count));
        QCOMPARE(map.device(Count), only && *only != Count ? std::nullopt : std::optional(QByteArray("/dev/modem100000")));
        QCOMPARE(dial::devicePathForPort(QStringLiteral("COM54321"), map),
                 only && *only != 54321 ? QByteArray("/dev/ttyS54320") : QByteArray("/dev/modem54321"));
    }
}

void TestPortMap::comNamesThroughTheMap_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QByteArray>("device");

    QTest::newRow("mapped") << "COM3" << QByteArray("/dev/ttyACM0");
    QTest::newRow("mapped, lower case") << "com3" << QByteArray("/dev/ttyACM0");
    QTest::newRow("not mapped") << "COM2" << QByteArray("/dev/ttyS1");
    QTest::newRow("a path is no COM name") << "/dev/ttyS2" << QByteArray("/dev/ttyS2");
    QTest::newRow("no name") << "COM03" << QByteArray();
}

void TestPortMap::comNamesThroughTheMap()
{
    QFETCH(QString, portName);
    QFETCH(QByteArray, device);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeMap(dir.path(), "[portas]\nCOM3=/dev/ttyACM0\n"));
    const dial::PortMap map = dial::PortMap::read({dir.path()}, [](const QString &line) { QFAIL(qPrintable(line)); });
    QCOMPARE(dial::devicePathForPort(portName, map), device);
}

void TestPortMap::dialByMappedName()
{
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal modem;
    QVERIFY2(modem.isValid(), qPrintable(modem.errorString()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString user = dir.filePath(QStringLiteral("user"));
    const QString system = dir.filePath(QStringLiteral("system"));
    QVERIFY(writeMap(user, "[portas]\nCOM3=" + QFile::encodeName(modem.slavePath()) + '\n'));
    QVERIFY(writeMap(system, "[portas]\nCOM3=/dev/null\n"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(user));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system));

    const QByteArray command = "ATDT5551234\r\n";
    for (int dial = 0; dial < 2; ++dial) {
        RecordingView view;
        QByteArray atPrompt;
        view.onPrompt = [&] { atPrompt = modem.receive(command.size()); };
        dial::runDial({QStringLiteral("com3"), QStringLiteral("5551234"), dial::DialMode::Tone}, view);
        QCOMPARE(atPrompt, command);
        QCOMPARE(modem.receive(CancelAndHangUp.size()), CancelAndHangUp);
        QVERIFY(view.openFailures.isEmpty());

        // The map is read once per run of the program: a change now is not seen.
        QVERIFY(writeMap(user, "[portas]\nCOM3=/dev/null\n"));
    }
}

void TestPortMap::offeredNames_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QStringList>("lines"); // serial lines found, in the order found
    QTest::addColumn<QStringList>("offers");

    using L = QStringList;
    const QByteArray none;
    // A start from the menu dials COM2: the first line that no name reaches is
    // offered COM2 where COM2 is free to map; the others the lowest free names.
    QTest::newRow("first line as COM2") << none << L{"/dev/ttyACM0", "/dev/ttyUSB0"}
                                        << L{"COM2=/dev/ttyACM0", "COM1=/dev/ttyUSB0"};
    QTest::newRow("three lines") << none << L{"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyUSB0"}
                                 << L{"COM2=/dev/ttyACM0", "COM1=/dev/ttyACM1", "COM3=/dev/ttyUSB0"};
    QTest::newRow("COM1 mapped") << QByteArray("[portas]\nCOM1=/dev/kuvora-no-such-device\n")
                                 << L{"/dev/ttyACM0", "/dev/ttyUSB0"} << L{"COM2=/dev/ttyACM0", "COM3=/dev/ttyUSB0"};
    QTest::newRow("COM2 mapped") << QByteArray("[portas]\nCOM2=/dev/kuvora-no-such-device\n")
                                 << L{"/dev/ttyACM0", "/dev/ttyUSB0"} << L{"COM1=/dev/ttyACM0", "COM3=/dev/ttyUSB0"};
    QTest::newRow("COM2 is a line found") << none << L{"/dev/ttyACM0", "/dev/ttyS1"} << L{"COM1=/dev/ttyACM0"};
    QTest::newRow("first line reached by a mapped name") << QByteArray("[portas]\nCOM3=/dev/ttyACM0\n")
                                                         << L{"/dev/ttyACM0", "/dev/ttyUSB0"} << L{"COM2=/dev/ttyUSB0"};
}

void TestPortMap::offeredNames()
{
    QFETCH(QByteArray, map);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, offers);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeMap(dir.path(), map));
    const dial::PortMap portMap = dial::PortMap::read({dir.path()}, [](const QString &line) { QFAIL(qPrintable(line)); });
    QList<dial::SerialLine> found;
    for (const QString &device : std::as_const(lines))
        found.append(dial::SerialLine{QFile::encodeName(device), {}, {}, {}, {}, {}, {}, {}});

    const QString listing = kuvora::portListing(portMap, found);
    // The lines to copy come last, under "[portas]".
    const qsizetype section = listing.lastIndexOf(QStringLiteral("\n[portas]\n"));
    QVERIFY2(section >= 0, qPrintable(listing));
    QCOMPARE(listing.sliced(section + 10).split(u'\n', Qt::SkipEmptyParts), offers);
    for (const QString &offer : std::as_const(offers))
        QVERIFY2(listing.contains(QStringLiteral("nenhum nome COM a abre; para isso: ") + offer), qPrintable(listing));
}

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
