// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Work that start-up must not do, because it only makes the window come up
// later and the program bigger.
#include "principal/artwork.h"
#include "principal/builtinpictures.h"
#include "principal/tkuvora1.h"

#include <QFile>
#include <QTest>

using namespace principal;

class TestStartupWork final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noImageFormatPlugin();
    void picturesShownFromTheProgram();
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

// The built-in pictures are in the form that pixmaps keep: a pixmap shows
// them from the program's own read-only pages, with no copy on the heap.
void TestStartupWork::picturesShownFromTheProgram()
{
    const auto pixelsOf = [](const char *resourcePath) -> const void * {
        for (std::size_t i = 0; i < artwork::BuiltInPictureCount; ++i) {
            if (qstrcmp(artwork::BuiltInPictures[i].resourcePath, resourcePath) == 0)
                return artwork::BuiltInPictures[i].pixels;
        }
        return nullptr;
    };
    const QPixmap background = artwork::background();
    QVERIFY(pixelsOf(":/resources/background.png"));
    QCOMPARE(static_cast<const void *>(background.toImage().constBits()), pixelsOf(":/resources/background.png"));
    const QIcon icon = artwork::mainIcon();
    for (const char *size : {"32", "64", "128"}) {
        const QByteArray path = QByteArray(":/resources/kuvora-") + size + ".png";
        const int side = QByteArray(size).toInt();
        QVERIFY2(pixelsOf(path.constData()), path.constData());
        QCOMPARE(static_cast<const void *>(icon.pixmap(side).toImage().constBits()), pixelsOf(path.constData()));
    }
}

QTEST_MAIN(TestStartupWork)
#include "tst_startupwork.moc"
