// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Where a box stands: in the middle of its screen, frame and all, whatever
// frame the window manager puts round it; margins that cannot be a frame
// (a manager's frame not yet sized) count as none.
#include "principal/centring.h"

#include <QTest>

using namespace principal;

class TestCentring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cornerOfTheWindow_data();
    void cornerOfTheWindow();
};

void TestCentring::cornerOfTheWindow_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<bool>("sensible");
    QTest::addColumn<QPoint>("corner"); // inside the frame

    const QRect screen(0, 0, 1024, 768);
    const QSize box(375, 114);
    QTest::newRow("no frame") << screen << box << QMargins() << true << QPoint(324, 327);
    QTest::newRow("openbox's title bar") << screen << box << QMargins(1, 20, 1, 1) << true << QPoint(324, 336);
    QTest::newRow("xfwm4's title bar") << screen << box << QMargins(5, 29, 5, 5) << true << QPoint(324, 339);
    QTest::newRow("a tall title bar at 200 %") << QRect(0, 0, 3840, 2160) << QSize(750, 228)
                                               << QMargins(2, 64, 2, 2) << true << QPoint(1545, 997);
    QTest::newRow("odd width on an even screen: (W - w) div 2")
        << screen << QSize(277, 151) << QMargins() << true << QPoint(373, 308);
    QTest::newRow("a second screen to the right")
        << QRect(1024, 0, 1280, 1024) << box << QMargins(1, 20, 1, 1) << true << QPoint(1024 + 451 + 1, 444 + 20);
    QTest::newRow("a second screen below")
        << QRect(0, 768, 1280, 1024) << box << QMargins(1, 20, 1, 1) << true << QPoint(451 + 1, 768 + 444 + 20);
    QTest::newRow("kwin's frame still 1x1: none taken")
        << screen << box << QMargins(412, 358, -866, -441) << false << QPoint(324, 327);
    QTest::newRow("a negative margin alone") << screen << box << QMargins(0, 24, 0, -1) << false << QPoint(324, 327);
    QTest::newRow("a title bar an eighth of the screen high")
        << screen << box << QMargins(0, 96, 0, 0) << true << QPoint(324, 375);
    QTest::newRow("a title bar higher than that") << screen << box << QMargins(0, 97, 0, 0) << false
                                                  << QPoint(324, 327);
    // Sides are measured against the screen's width, not its height.
    QTest::newRow("a side frame an eighth of the screen wide")
        << screen << box << QMargins(128, 20, 1, 1) << true << QPoint(260 + 128, 336);
    QTest::newRow("a side frame wider than that") << screen << box << QMargins(1, 20, 129, 1) << false
                                                  << QPoint(324, 327);
}

void TestCentring::cornerOfTheWindow()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, window);
    QFETCH(QMargins, frame);
    QFETCH(bool, sensible);
    QFETCH(QPoint, corner);

    QCOMPARE(sensibleFrame(frame, screen.size()), sensible);
    const QPoint got = centredCorner(screen, window, sensible ? frame : QMargins());
    QCOMPARE(got, corner);
    if (sensible) {
        // The frame's middle is the screen's, to the pixel that halving leaves.
        const QRect outer = QRect(got, window).marginsAdded(frame);
        QVERIFY(qAbs(2 * outer.center().x() + 1 - (2 * screen.x() + screen.width())) <= 1);
        QVERIFY(qAbs(2 * outer.center().y() + 1 - (2 * screen.y() + screen.height())) <= 1);
    }
}

QTEST_GUILESS_MAIN(TestCentring)
#include "tst_centring.moc"
