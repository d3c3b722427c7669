// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Work that start-up must not do, because it only makes the window come up
// later and the program bigger.
#include "principal/tkuvora1.h"

#include <QFile>
#include <QTest>

class TestStartupWork final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noImageFormatPlugin();
};

// The pictures are PNG, which Qt reads itself; a reader left to guess would
// load every image format plugin installed (and libjpeg with one of them).
void TestStartupWork::noImageFormatPlugin()
{
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.windowIcon().isNull());
    (void)w.windowIcon().pixmap(32);

    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    for (const QByteArray &line : maps.readAll().split('\n'))
        QVERIFY2(!line.contains("/imageformats/"), line.constData());
}

QTEST_MAIN(TestStartupWork)
#include "tst_startupwork.moc"
