// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/portmap.h"
#include "dial/portname.h"

#include <QTest>

// Checks dial::devicePathForPort against a table of port names, each with an empty PortMap.
// devicePath_data lists each name with the device bytes it should give, and QTest runs devicePath
// once per row to compare them. COMn, in any letter case, should give /dev/ttyS(n-1). An absolute
// path should come back unchanged as bytes, and every other name should give an empty QByteArray.
class TestPortName final : public QObject
{
    Q_OBJECT

private slots:
    void devicePath_data();
    void devicePath();
};

void TestPortName::devicePath_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QByteArray>("device");

    QTest::newRow("COM1") << "COM1" << QByteArray("/dev/ttyS0");
    QTest::newRow("COM2") << "COM2" << QByteArray("/dev/ttyS1");
    QTest::newRow("COM4") << "COM4" << QByteArray("/dev/ttyS3");
    // The whole number is read before one is taken away: COM10 gives ttyS9.
    QTest::newRow("two digits") << "COM10" << QByteArray("/dev/ttyS9");
    QTest::newRow("lower case") << "com3" << QByteArray("/dev/ttyS2");
    QTest::newRow("mixed case") << "cOm2" << QByteArray("/dev/ttyS1");
    QTest::newRow("device path") << "/dev/ttyUSB0" << QByteArray("/dev/ttyUSB0");
    QTest::newRow("path taken as it stands") << "/dev/serial/by-id/usb-Modem if00 "
                                             << QByteArray("/dev/serial/by-id/usb-Modem if00 ");
    // The expected bytes are the UTF-8 form of ö.
    QTest::newRow("path in the local encoding") << "/tmp/mödem" << QByteArray("/tmp/m\xc3\xb6" "dem");

    // From here on, each row expects no device for the name.
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("one blank") << " " << QByteArray();
    // Numbering starts at COM1; COM0 and a leading zero such as COM01 are refused.
    QTest::newRow("COM0") << "COM0" << QByteArray();
    QTest::newRow("leading zero") << "COM01" << QByteArray();
    QTest::newRow("no number") << "COM" << QByteArray();
    QTest::newRow("trailing letter") << "COM1x" << QByteArray();
    QTest::newRow("trailing blank") << "COM1 " << QByteArray();
    QTest::newRow("leading blank") << " COM1" << QByteArray();
    QTest::newRow("sign") << "COM+1" << QByteArray();
    QTest::newRow("non-ASCII digit") << QStringLiteral("COM\u0661") << QByteArray();
    // A number too large to hold is expected to give no device.
    QTest::newRow("too large") << "COM99999999999999999999" << QByteArray();
    QTest::newRow("device name alone") << "ttyS0" << QByteArray();
    QTest::newRow("relative path") << "dev/ttyS0" << QByteArray();
    QTest::newRow("Windows device path") << "\\\\.\\COM1" << QByteArray();
}

void TestPortName::devicePath()
{
    QFETCH(QString, portName);
    QFETCH(QByteArray, device);
    // With no map: the names' own devices (tst_portmap covers the map).
    QCOMPARE(dial::devicePathForPort(portName, dial::PortMap{}), device);
}

QTEST_GUILESS_MAIN(TestPortName)
#include "tst_portname.moc"
