// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/resultcode.h"

#include <QTest>

using dial::ResultCode;

namespace {

// Turns each code back into its verbose text, so every row lists its expected codes as the modem's
// words; the last return is reached only by a value outside the listed cases.
QString nameOf(ResultCode code)
{
    switch (code) {
    case ResultCode::Ok: return QStringLiteral("OK");
    case ResultCode::Connect: return QStringLiteral("CONNECT");
    case ResultCode::Ring: return QStringLiteral("RING");
    case ResultCode::NoCarrier: return QStringLiteral("NO CARRIER");
    case ResultCode::Error: return QStringLiteral("ERROR");
    case ResultCode::NoDialtone: return QStringLiteral("NO DIALTONE");
    case ResultCode::Busy: return QStringLiteral("BUSY");
    case ResultCode::NoAnswer: return QStringLiteral("NO ANSWER");
    }
    return QStringLiteral("?");
}

} // namespace

class TestResultCode final : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
};

void TestResultCode::read_data()
{
    // Each row feeds its chunks in order to one reader, and "codes" is every code that reader
    // returned, in the order returned.
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("codes");

    using L = QByteArrayList;
    using S = QStringList;
    // 1 << 20 is 1048576 bytes of 'x' with no line end anywhere in them.
    const QByteArray flood(1 << 20, 'x');
    QByteArray binary;
    // (i * 31) % 0xe0 runs from 0 to 0xdf, so every byte lies in 0x20..0xff: the noise never holds
    // a carriage return, a line feed or a zero byte, and cannot end a line by itself.
    for (int i = 0; i < 4096; ++i)
        binary += char(0x20 + (i * 31) % 0xe0);

    QTest::newRow("verbose, every code") << L{"\r\nOK\r\n\r\nCONNECT\r\n\r\nRING\r\n\r\nNO CARRIER\r\n\r\nERROR\r\n"
                                             "\r\nNO DIALTONE\r\n\r\nBUSY\r\n\r\nNO ANSWER\r\n"}
                                         << S{"OK", "CONNECT", "RING", "NO CARRIER", "ERROR", "NO DIALTONE", "BUSY",
                                              "NO ANSWER"};
    // Numeric codes end in a carriage return alone; 5 is left out here because it has no name.
    QTest::newRow("numeric, every code") << L{"0\r1\r2\r3\r4\r6\r7\r8\r"}
                                         << S{"OK", "CONNECT", "RING", "NO CARRIER", "ERROR", "NO DIALTONE", "BUSY",
                                              "NO ANSWER"};
    QTest::newRow("numeric codes not ours") << L{"5\r9\r10\r13\r03\r"} << S{};
    // Echoed commands are lines of their own and give no code; the zero bytes in the second chunk
    // end lines just as carriage returns do.
    QTest::newRow("echo of our commands") << L{"ATDT7\r\r\nBUSY\r\n", "<cr>\0ATH\0"_qba, "\rATH\r\r\nOK\r\n"}
                                          << S{"BUSY", "OK"};
    // Each echoed line ends in text that reads as a code, but the whole line does not, so nothing
    // is read.
    QTest::newRow("echo of a number that reads as a code") << L{"ATDT3\r", "ATDTBUSY\r", "ATDP 7\r"} << S{};
    // A partial line is kept across calls: "NO C", "ARR" and "IER" join into NO CARRIER, and "7"
    // followed by "\r" gives BUSY.
    QTest::newRow("lines cut anywhere") << L{"\r", "\nNO C", "ARR", "IER\r", "\n", "7", "\r"} << S{"NO CARRIER", "BUSY"};
    // The line feed ends "BUSY", the zero byte ends "OK", and "3" never gets an end, so it yields
    // nothing.
    QTest::newRow("line feed or zero byte alone") << L{"BUSY\nOK"_qba, "\0"_qba, "3"} << S{"BUSY", "OK"};
    QTest::newRow("connect with speed and protocol") << L{"\r\nCONNECT 9600\r\n\r\nCONNECT 33600/ARQ\r\n"}
                                                     << S{"CONNECT", "CONNECT"};
    QTest::newRow("blanks around a code") << L{"  BUSY \t\r\n"} << S{"BUSY"};
    QTest::newRow("near misses") << L{"\r\nNO CARRIERS\r\n\r\nbusy\r\n\r\nBUSY LINE\r\n\r\nCONNECTED\r\n\r\nOKAY\r\n"
                                      "\r\nNO DIAL TONE\r\n\r\nRINGING\r\n\r\n0K\r\n"}
                                 << S{};
    QTest::newRow("informational lines") << L{"\r\nCARRIER 2400\r\n\r\nPROTOCOL: LAPM\r\n\r\nNMBR = 5551234\r\n"}
                                         << S{};
    QTest::newRow("no line end ever") << L{"BUSY", "OK", "NO CARRIER"} << S{};
    // A long line is no code, even where its end reads as one; the next line is read again.
    QTest::newRow("megabyte without a line end, then a code")
        << L{flood, "BUSY\r\n", "\r\nNO ANSWER\r\n"} << S{"NO ANSWER"};
    // The first flood ends at "\r" and is dropped, after which ERROR is read; the second flood and
    // "OK" form one long line, so OK is lost, while RING is read.
    QTest::newRow("megabyte in one piece") << L{flood + "\r\nERROR\r\n" + flood + "OK\r\nRING\r"} << S{"ERROR", "RING"};
    QTest::newRow("binary noise between codes") << L{binary, "\r\nBUSY\r\n", binary.left(63), "\r", "OK\r"}
                                                << S{"BUSY", "OK"};
    // A line at the limit is still read; one byte more and it is not.
    QTest::newRow("line at the limit")
        << L{QByteArray(dial::ResultCodeReader::LineLimit - 4, ' ') + "BUSY\r"} << S{"BUSY"};
    QTest::newRow("line past the limit")
        << L{QByteArray(dial::ResultCodeReader::LineLimit - 3, ' ') + "BUSY\r"} << S{};
}

void TestResultCode::read()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, codes);

    dial::ResultCodeReader reader;
    QStringList read;
    for (const QByteArray &chunk : chunks) {
        // Each call returns only the codes that this chunk completed.
        for (const ResultCode code : reader.read(chunk))
            read.append(nameOf(code));
    }
    QCOMPARE(read, codes);
}

QTEST_APPLESS_MAIN(TestResultCode)
#include "tst_resultcode.moc"
