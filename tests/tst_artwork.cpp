// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/artwork.h"
#include "principal/builtinpictures.h"
#include "support/hex.h"

#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace principal;

namespace {

const QString Background = QStringLiteral(":/resources/background.png");
const QString DialGlyph = QStringLiteral(":/resources/dialglyph.png");
const QString CloseGlyph = QStringLiteral(":/resources/closeglyph.png");
// The same pictures drawn at twice the resolution.
const QString Background2x = QStringLiteral(":/resources/background@2x.png");
const QString DialGlyph2x = QStringLiteral(":/resources/dialglyph@2x.png");
const QString CloseGlyph2x = QStringLiteral(":/resources/closeglyph@2x.png");

// QImage::pixel returns the alpha in the top byte while these constants carry none, so the checks
// below either mask a pixel with 0xFFFFFF or compare it through hex().
constexpr QRgb Black = 0x000000;
constexpr QRgb FrameGrey = 0xB9B9B9;
constexpr QRgb FrameLight = 0xE1E1E1;
constexpr QRgb PanelGrey = 0x8F8F8F;
// The glyph files use this colour where the glyph should be transparent:
// glyphsDropTheirBottomLeftColour expects artwork's glyphs to turn exactly these pixels to alpha
// 0, and the tests expect it in each glyph's bottom-left corner.
constexpr QRgb GlyphBackground = 0xD4D0C8;

// For example, iconPath(64) gives ":/resources/kuvora-64.png"; the icon tests rely on the sizes
// 32, 64 and 128 all following this pattern.
QString iconPath(int size)
{
    return QStringLiteral(":/resources/kuvora-%1.png").arg(size);
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizesAndFormats_data();
    void sizesAndFormats();
    void pixels_data();
    void pixels();
    void titleStaysInItsBox();
    void backgroundAtTwiceTheResolution();
    void glyphsAtTwiceTheResolution_data();
    void glyphsAtTwiceTheResolution();
    void drawingForTheScreen_data();
    void drawingForTheScreen();
    void glyphsDropTheirBottomLeftColour_data();
    void glyphsDropTheirBottomLeftColour();
    void iconHasSixteenColoursAndAMask_data();
    void iconHasSixteenColoursAndAMask();
    void builtInPicturesAreThePngs();
};

// Each @2x row is exactly double its 1x row (278x152 becomes 556x304, 10x9 becomes 20x18), and
// only the application icons are expected to carry an alpha channel.
void TestArtwork::sizesAndFormats_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("background") << Background << QSize(278, 152) << false;
    QTest::newRow("dial glyph") << DialGlyph << QSize(16, 16) << false;
    QTest::newRow("close glyph") << CloseGlyph << QSize(10, 9) << false;
    QTest::newRow("background @2x") << Background2x << QSize(556, 304) << false;
    QTest::newRow("dial glyph @2x") << DialGlyph2x << QSize(32, 32) << false;
    QTest::newRow("close glyph @2x") << CloseGlyph2x << QSize(20, 18) << false;
    for (int size : {32, 64, 128})
        QTest::addRow("icon %d", size) << iconPath(size) << QSize(size, size) << true;
}

void TestArtwork::sizesAndFormats()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, alpha);
    // A path that does not load gives a null image; checking that first makes the failure name the
    // file instead of reporting a wrong size.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), alpha);
}

void TestArtwork::pixels_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("colour");

    // Each entry becomes one data row named "background: <what>", so a failing pixel is reported
    // by what it should show, not by its coordinates alone.
    const struct {
        const char *what;
        QPoint point;
        QRgb colour;
    } background[] = {
        {"outline top-left", {0, 0}, Black},
        {"outline bottom-right", {277, 151}, Black},
        {"outline right", {277, 76}, Black},
        {"outline bottom", {138, 151}, Black},
        {"frame light top", {10, 1}, FrameLight},
        {"frame light top right", {270, 1}, FrameLight},
        {"frame light left", {1, 76}, FrameLight},
        {"frame dark right", {276, 76}, PanelGrey},
        {"frame dark bottom", {138, 150}, PanelGrey},
        {"frame left of panel", {4, 76}, FrameGrey},
        {"frame right of panel", {275, 76}, FrameGrey},
        {"frame under bottom bar", {138, 146}, FrameGrey},
        {"top bar slant left, row 1", {23, 1}, Black},
        {"top bar slant left, row 3", {21, 3}, Black},
        {"top bar slant right, row 3", {256, 3}, Black},
        {"beside top bar slant", {21, 2}, FrameGrey},
        {"top bar closed below, left", {21, 4}, Black},
        {"top bar closed below, right", {256, 4}, Black},
        {"top bar light top", {60, 1}, 0xE1E1E1},
        {"top bar mid-grey below", {60, 3}, 0xA6A6A6},
        {"top divider first", {134, 2}, Black},
        {"top divider last", {179, 2}, Black},
        {"top block light", {135, 2}, 0xCFCFCF},
        {"top block mid", {144, 2}, 0x9A9A9A},
        {"top block dark", {153, 2}, 0x5C5C5C},
        {"top block mid again", {169, 2}, 0x9A9A9A},
        {"top block light again", {178, 2}, 0xCFCFCF},
        {"title band light line", {100, 5}, 0xDEDEDE},
        {"title band", {100, 12}, FrameGrey},
        {"title band bottom row", {200, 19}, FrameGrey},
        {"panel outer line top", {140, 20}, PanelGrey},
        {"panel outer line left", {8, 80}, PanelGrey},
        {"panel black top-left", {9, 21}, Black},
        {"panel black top-right", {273, 21}, Black},
        {"panel black bottom-left", {9, 139}, Black},
        {"panel black bottom-right", {273, 139}, Black},
        {"panel dark line top", {140, 22}, 0x6F6F6F},
        {"panel dark line left", {10, 80}, 0x6F6F6F},
        {"panel middle line top", {140, 23}, 0x838383},
        {"panel middle line left", {11, 80}, 0x838383},
        {"panel inside top-left", {12, 24}, PanelGrey},
        {"panel inside bottom-right", {272, 138}, PanelGrey},
        {"panel light line right", {274, 80}, 0xE0E0E0},
        {"bottom bar slant left, row 140", {11, 140}, Black},
        {"bottom bar slant right, row 142", {273, 142}, Black},
        {"beside bottom bar slant", {9, 140}, FrameGrey},
        {"bottom bar closed below", {9, 143}, Black},
        {"bottom bar light top", {100, 140}, 0xE1E1E1},
        {"bottom bar mid-grey below", {100, 142}, 0xA6A6A6},
        {"bottom divider first", {214, 141}, Black},
        {"bottom divider last", {259, 141}, Black},
        {"bottom block light", {215, 141}, 0xCFCFCF},
        {"bottom block dark", {233, 141}, 0x5C5C5C},
        {"bottom block light again", {258, 141}, 0xCFCFCF},
        {"light line under bottom bar", {140, 144}, 0xE0E0E0},
    };
    for (const auto &c : background)
        QTest::addRow("background: %s", c.what) << Background << c.point << c.colour;

    // Unlike the background table, these entries carry their own path because the rows mix the
    // dial and close glyphs.
    const struct {
        const char *what;
        QString path;
        QPoint point;
        QRgb colour;
    } glyphs[] = {
        {"dial bottom-left", DialGlyph, {0, 15}, GlyphBackground},
        {"dial top-right", DialGlyph, {15, 0}, GlyphBackground},
        {"dial bolt at top-left", DialGlyph, {0, 0}, 0x423100},
        {"dial bolt at bottom-right", DialGlyph, {15, 15}, 0x423100},
        {"dial pale", DialGlyph, {1, 1}, 0xFFFF9C},
        {"dial gold", DialGlyph, {9, 6}, 0xFFCE00},
        {"close bottom-left", CloseGlyph, {0, 8}, GlyphBackground},
        {"close margin top", CloseGlyph, {4, 0}, GlyphBackground},
        {"close margin right", CloseGlyph, {9, 4}, GlyphBackground},
        {"close stroke start", CloseGlyph, {1, 1}, Black},
        {"close stroke thick", CloseGlyph, {2, 1}, Black},
        {"close between strokes", CloseGlyph, {3, 1}, GlyphBackground},
        {"close other stroke start", CloseGlyph, {8, 1}, Black},
        {"close crossing", CloseGlyph, {4, 4}, Black},
        {"close stroke end", CloseGlyph, {8, 7}, Black},
        {"close other stroke end", CloseGlyph, {1, 7}, Black},
    };
    for (const auto &c : glyphs)
        QTest::addRow("%s", c.what) << c.path << c.point << c.colour;
}

void TestArtwork::pixels()
{
    QFETCH(QString, path);
    QFETCH(QPoint, point);
    QFETCH(QRgb, colour);
    const QImage image(path);
    QCOMPARE(hex(image.pixel(point)), hex(colour));
}

// The title is black on the band's grey, inside x 9 to 53 and y 6 to 17.
void TestArtwork::titleStaysInItsBox()
{
    const QImage image(Background);
    const QRect box(QPoint(9, 6), QPoint(53, 17));
    QRect ink;
    // Rows 6 to 19 cover the whole title band, down to the band's bottom row 19 from the pixel
    // table, and columns 2 to 256 run along it, so any stray pixel anywhere in the band fails the
    // comparison below.
    for (int y = 6; y <= 19; ++y) {
        for (int x = 2; x <= 256; ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            if (c == Black)
                ink |= QRect(x, y, 1, 1);
            else
                QCOMPARE(hex(c), hex(FrameGrey));
        }
    }
    // QRect::contains returns false for a null rectangle, so a band with no black pixels at all
    // fails here as well as one whose ink leaves the box.
    QVERIFY(box.contains(ink));
    QVERIFY2(ink.height() >= 10, "the title is about 12 pixels tall");
}

// The same geometry at twice the resolution: each pixel of the picture is a
// block of four of one colour, except where the finer drawing is the point:
// the bars' slanting ends and the title, which is set at twice the size.
void TestArtwork::backgroundAtTwiceTheResolution()
{
    const QImage coarse(Background);
    const QImage fine(Background2x);
    const QRect title(QPoint(9, 6), QPoint(53, 17));
    // These four rectangles are the slanting ends of the top and bottom bars at 1x, for example x
    // 21 to 24 on rows 1 to 3 for the top bar's left end.
    const QList<QRect> slants{QRect(QPoint(21, 1), QPoint(24, 3)), QRect(QPoint(253, 1), QPoint(256, 3)),
                              QRect(QPoint(9, 140), QPoint(12, 142)), QRect(QPoint(270, 140), QPoint(273, 142))};
    for (int y = 0; y < coarse.height(); ++y) {
        for (int x = 0; x < coarse.width(); ++x) {
            const QPoint at(x, y);
            if (title.contains(at) || std::any_of(slants.begin(), slants.end(),
                                                  [&](const QRect &r) { return r.contains(at); }))
                continue;
            for (const QPoint quarter : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                // Coarse (23, 1) maps to the fine block with corners (46, 2) and (47, 3); QFAIL
                // stops at the first mismatch and names the coarse pixel with both colours.
                if (fine.pixel(2 * at + quarter) != coarse.pixel(at))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 at 2x, %4 at 1x")
                                         .arg(x).arg(y).arg(hex(fine.pixel(2 * at + quarter)), hex(coarse.pixel(at)))));
            }
        }
    }
    // The bars' ends slant by one fine pixel a fine row: black, two fine pixels wide.
    for (int row = 0; row < 6; ++row) {
        // This traces the top bar's left end at 2x: at fine row 2 the black pair is at x 47 and
        // 48, and by fine row 7 it has moved left to x 42 and 43, one fine pixel per row.
        const int x = 2 * 23 + 1 - row;
        QCOMPARE(hex(fine.pixel(x, 2 + row)), hex(Black));
        QCOMPARE(hex(fine.pixel(x + 1, 2 + row)), hex(Black));
        // Checking the pixel on each side of the pair keeps the stroke exactly two fine pixels
        // wide.
        QVERIFY(hex(fine.pixel(x - 1, 2 + row)) != hex(Black));
        QVERIFY(hex(fine.pixel(x + 2, 2 + row)) != hex(Black));
    }
    // The title band: black on frame grey only, the title inside its box
    // at twice the size.
    QRect ink;
    // These bounds are the 1x band doubled: rows 12 to 39 are 2*6 to 2*19+1, and columns 4 to 513
    // are 2*2 to 2*256+1.
    for (int y = 12; y <= 39; ++y) {
        for (int x = 4; x <= 513; ++x) {
            const QRgb c = fine.pixel(x, y) & 0xFFFFFF;
            if (c == Black)
                ink |= QRect(x, y, 1, 1);
            else
                QCOMPARE(hex(c), hex(FrameGrey));
        }
    }
    // Likewise the title box doubled: 9 to 53 becomes 18 to 107 and 6 to 17 becomes 12 to 35.
    QVERIFY(QRect(QPoint(18, 12), QPoint(107, 35)).contains(ink));
    QVERIFY2(ink.height() >= 20, "the title is about 24 fine pixels tall");
}

void TestArtwork::glyphsAtTwiceTheResolution_data()
{
    QTest::addColumn<QString>("coarsePath");
    QTest::addColumn<QString>("finePath");
    QTest::newRow("dial") << DialGlyph << DialGlyph2x;
    QTest::newRow("close") << CloseGlyph << CloseGlyph2x;
}

// Drawn finer, not moved: each fine pixel has the colour of the pixel it lies
// in at 1x or of one of that pixel's four neighbours, and the transparent
// colour stays in the bottom-left corner.
void TestArtwork::glyphsAtTwiceTheResolution()
{
    QFETCH(QString, coarsePath);
    QFETCH(QString, finePath);
    const QImage coarse(coarsePath);
    const QImage fine(finePath);
    // The coordinate halving below only lines the two drawings up if the fine size is exactly
    // double the coarse one.
    QCOMPARE(fine.size(), coarse.size() * 2);
    // The fine glyph must keep the transparent colour at the bottom-left corner, because artwork
    // drops that colour from the drawing.
    QCOMPARE(hex(fine.pixel(0, fine.height() - 1)), hex(GlyphBackground));
    for (int y = 0; y < fine.height(); ++y) {
        for (int x = 0; x < fine.width(); ++x) {
            // Integer halving maps each fine pixel to the coarse pixel it lies in, so fine (5, 3)
            // is checked against coarse (2, 1).
            const QPoint at(x / 2, y / 2);
            QSet<QString> near;
            // The candidates are the pixel itself and its four edge neighbours, with no diagonals.
            for (const QPoint step : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                // Neighbours outside the coarse image are skipped, so pixels on an edge have fewer
                // allowed colours.
                if (coarse.valid(at + step))
                    near.insert(hex(coarse.pixel(at + step)));
            }
            QVERIFY2(near.contains(hex(fine.pixel(x, y))),
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(hex(fine.pixel(x, y)))));
        }
    }
}

// Any ratio above 1, whether 1.25 or 3.0, expects the 2x drawing; only 1.0 expects the 1x drawing.
void TestArtwork::drawingForTheScreen_data()
{
    QTest::addColumn<qreal>("screenRatio");
    QTest::addColumn<qreal>("drawnFor");
    QTest::newRow("100 %") << 1.0 << 1.0;
    QTest::newRow("125 %") << 1.25 << 2.0;
    QTest::newRow("150 %") << 1.5 << 2.0;
    QTest::newRow("200 %") << 2.0 << 2.0;
    QTest::newRow("300 %") << 3.0 << 2.0;
}

// Every ratio above 1 gets the 2x drawing, marked as such, so that Qt shows
// it at the picture's own size; the buttons' icons hold both drawings.
void TestArtwork::drawingForTheScreen()
{
    QFETCH(qreal, screenRatio);
    QFETCH(qreal, drawnFor);
    const QImage expected(drawnFor > 1 ? Background2x : Background);

    const QPixmap background = artwork::background(screenRatio);
    QCOMPARE(background.devicePixelRatio(), drawnFor);
    // The device-independent size is the pixel size divided by the ratio, so the 2x background's
    // 556x304 pixels must come back as 278x152.
    QCOMPARE(background.deviceIndependentSize().toSize(), QSize(278, 152));
    // Both images are converted to RGB32 so that a difference in pixel format alone cannot fail
    // the comparison.
    QCOMPARE(background.toImage().convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));

    for (const QIcon &icon : {artwork::dialIcon(), artwork::closeIcon()}) {
        const QSize size = icon.availableSizes().constFirst();
        // For example, a 16x16 dial icon asked for at ratio 2 must return a 32x32 pixmap with
        // ratio 2.
        const QPixmap shown = icon.pixmap(size, drawnFor);
        QCOMPARE(shown.size(), size * drawnFor);
        QCOMPARE(shown.devicePixelRatio(), drawnFor);
    }
}

void TestArtwork::glyphsDropTheirBottomLeftColour_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QPixmap>("glyph");
    // The pixmaps are built while the data table is filled, and each @2x row passes 2 to the glyph
    // function.
    QTest::newRow("dial") << DialGlyph << artwork::dialGlyph();
    QTest::newRow("close") << CloseGlyph << artwork::closeGlyph();
    QTest::newRow("dial @2x") << DialGlyph2x << artwork::dialGlyph(2);
    QTest::newRow("close @2x") << CloseGlyph2x << artwork::closeGlyph(2);
}

void TestArtwork::glyphsDropTheirBottomLeftColour()
{
    QFETCH(QString, path);
    QFETCH(QPixmap, glyph);
    const QImage file(path);
    const QImage shown = glyph.toImage();
    // The sizes must match because the loop below reads both images at the same coordinates.
    QCOMPARE(shown.size(), file.size());
    int transparent = 0;
    for (int y = 0; y < file.height(); ++y) {
        for (int x = 0; x < file.width(); ++x) {
            const QRgb drawn = shown.pixel(x, y);
            // Only a file pixel whose colour, alpha masked off, equals GlyphBackground must become
            // fully transparent; every other pixel must stay opaque and keep its colour.
            if ((file.pixel(x, y) & 0xFFFFFF) == GlyphBackground) {
                QCOMPARE(qAlpha(drawn), 0);
                ++transparent;
            } else {
                QCOMPARE(qAlpha(drawn), 255);
                QCOMPARE(hex(drawn), hex(file.pixel(x, y)));
            }
        }
    }
    // This requires each file to contain the transparent colour at least once, so the loop cannot
    // pass by checking only opaque pixels.
    QVERIFY(transparent > 0);
}

void TestArtwork::iconHasSixteenColoursAndAMask_data()
{
    QTest::addColumn<int>("size");
    for (int size : {32, 64, 128})
        QTest::addRow("%d", size) << size;
}

// Black, white and two greys on a mask; the larger sizes are the 32-pixel
// icon with square pixels.
void TestArtwork::iconHasSixteenColoursAndAMask()
{
    QFETCH(int, size);
    // Both images are converted to ARGB32, so a masked pixel reads as alpha 0 and the 32-pixel
    // icon can be compared word for word with the larger ones.
    const QImage icon = QImage(iconPath(size)).convertToFormat(QImage::Format_ARGB32);
    const QImage small = QImage(iconPath(32)).convertToFormat(QImage::Format_ARGB32);
    const QList<QRgb> allowed{0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0};
    // The scale is 1, 2 or 4; for the 128 icon, pixel (100, 37) must equal pixel (25, 9) of the 32
    // icon.
    const int scale = size / 32;
    int masked = 0;
    QSet<QRgb> used;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb c = icon.pixel(x, y);
            QCOMPARE(c, small.pixel(x / scale, y / scale));
            if (qAlpha(c) == 0) {
                ++masked;
                continue;
            }
            // Outside the mask a pixel must be fully opaque: alpha 0 or 255, nothing in between.
            QCOMPARE(qAlpha(c), 255);
            QVERIFY2(allowed.contains(c & 0xFFFFFF), qPrintable(hex(c)));
            used.insert(c & 0xFFFFFF);
        }
    }
    QVERIFY(masked > 0);
    // Together with the check above, this means every allowed colour appears and no other colour
    // does.
    QCOMPARE(used.size(), allowed.size());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QVERIFY(!artwork::mainIcon().pixmap(32).isNull());
}

// The program shows its pictures from pixels built in at compile time: every
// picture of the resources is there, pixel for pixel, so none is decoded at
// run time, and what the program shows is what the artwork tests check.
void TestArtwork::builtInPicturesAreThePngs()
{
    QStringList pngs;
    // This lists only the PNG files directly under :/resources, by their full resource paths,
    // which is the form resourcePath is compared in.
    for (QDirIterator it(QStringLiteral(":/resources"), {QStringLiteral("*.png")}); it.hasNext();)
        pngs.append(it.next());
    // Without this check, an empty resource listing would leave nothing to find and the
    // comparisons below would prove nothing.
    QVERIFY(!pngs.isEmpty());
    QStringList built;
    for (std::size_t i = 0; i < artwork::BuiltInPictureCount; ++i)
        built.append(QString::fromUtf8(artwork::BuiltInPictures[i].resourcePath));
    // All but the background at 2x, which only a screen at 2x shows: read
    // from its PNG there.
    QVERIFY(pngs.removeOne(Background2x));
    // Sorting makes the comparison ignore the order of the table, while a missing, extra or
    // repeated path still fails.
    pngs.sort();
    built.sort();
    QCOMPARE(built, pngs);

    for (std::size_t i = 0; i < artwork::BuiltInPictureCount; ++i) {
        const artwork::BuiltInPicture &picture = artwork::BuiltInPictures[i];
        const QImage file(QString::fromUtf8(picture.resourcePath));
        QCOMPARE(picture.hasAlpha, file.hasAlphaChannel());
        // The built-in pixels are compared word for word against this format's scanlines, so they
        // must hold premultiplied ARGB32 values.
        const QImage png = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(QSize(picture.width, picture.height), png.size());
        for (int y = 0; y < png.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(png.constScanLine(y));
            for (int x = 0; x < png.width(); ++x) {
                // Pixels are stored row by row, so (x, y) is at index y * width + x; a picture
                // whose width differs from the file's is caught by the size check above.
                if (picture.pixels[y * picture.width + x] != line[x])
                    QFAIL(qPrintable(QStringLiteral("%1 at %2,%3").arg(QString::fromUtf8(picture.resourcePath)).arg(x).arg(y)));
            }
        }
    }
    // background() with no argument must show the 1x PNG.
    const QImage shown = artwork::background().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown, QImage(Background).convertToFormat(QImage::Format_ARGB32));
    // At ratio 2 the background must match its PNG and report a device pixel ratio of 2.
    const QPixmap fine = artwork::background(2);
    QCOMPARE(fine.devicePixelRatio(), 2.0);
    QCOMPARE(fine.toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(Background2x).convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
