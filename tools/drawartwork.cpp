// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// kuvora-drawartwork: draws Kuvora's pictures into a folder (normally
// resources/): the background picture and the dial and close glyphs, each
// also at twice the resolution for high-density screens (name@2x.png: the
// same geometry, every region drawn with twice the pixels, the title set at
// twice the size), and the main icon in three sizes. It runs by hand after a
// change to the artwork; the pictures it makes are committed, so building
// Kuvora needs neither this tool nor the title's font (Comic Neue, Debian
// fonts-comic-neue).
//
//   kuvora-drawartwork resources/

#include "flat/colours.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The greys that the controls share with the picture.
using flat::look::Black;
using flat::look::FrameGrey;
using flat::look::PanelGrey;

constexpr QRgb FrameLight = 0xE1E1E1;
constexpr QRgb TitleLight = 0xDEDEDE;
constexpr QRgb PanelShadow = 0x6F6F6F;
constexpr QRgb PanelHalfShadow = 0x838383;
constexpr QRgb PanelLight = 0xE0E0E0;
constexpr QRgb BarLight = FrameLight;
constexpr QRgb BarMid = 0xA6A6A6;
constexpr QRgb BlockLight = 0xCFCFCF;
constexpr QRgb BlockMid = 0x9A9A9A;
constexpr QRgb BlockDark = 0x5C5C5C;
constexpr QRgb GlyphBackground = 0xD4D0C8;

constexpr QSize BackgroundSize(278, 152);
constexpr QRect TitleBox(QPoint(9, 6), QPoint(53, 17));
const QString TitleText = QStringLiteral("Kuvora");
const QString TitleFont = QStringLiteral("Comic Neue");

using Dividers = std::array<int, 6>;
constexpr Dividers TopBarDividers{134, 143, 152, 161, 170, 179};
constexpr Dividers BottomBarDividers{214, 223, 232, 241, 250, 259};
constexpr std::array<QRgb, 5> BlockShades{BlockLight, BlockMid, BlockDark, BlockMid, BlockLight};

// Draws in the pictures' own pixels; at a scale of 2 each of them is a block
// of 2x2 pixels of the image.
class Canvas
{
public:
    explicit Canvas(QImage &image, int scale = 1) : scale(scale), image(image) {}

    void dot(int x, int y, QRgb c)
    {
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
                image.setPixel(x * scale + dx, y * scale + dy, 0xFF000000 | c);
    }
    void row(int y, int x0, int x1, QRgb c)
    {
        for (int x = x0; x <= x1; ++x)
            dot(x, y, c);
    }
    void column(int x, int y0, int y1, QRgb c)
    {
        for (int y = y0; y <= y1; ++y)
            dot(x, y, c);
    }
    void fill(const QRect &r, QRgb c)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            row(y, r.left(), r.right(), c);
    }
    void ring(const QRect &r, QRgb c)
    {
        row(r.top(), r.left(), r.right(), c);
        row(r.bottom(), r.left(), r.right(), c);
        column(r.left(), r.top(), r.bottom(), c);
        column(r.right(), r.top(), r.bottom(), c);
    }

    // One pixel of the image itself, whatever the scale.
    void fine(int x, int y, QRgb c) { image.setPixel(x, y, 0xFF000000 | c); }
    QImage copy() const { return image.copy(); }

    const int scale;

private:
    QImage &image;
};

// At twice the resolution the bar's ends slant by one fine pixel a fine row
// instead of in steps of two: each end is a black line two fine pixels wide
// from the top row's inner pixel down to the bottom row's outer one, with the
// bar's face inside it and the frame outside.
void drawFineSlants(Canvas &c, const QImage &before, int top, int left, int right)
{
    const auto frameAt = [&](int x, int y) { return before.pixel(x, y) & 0xFFFFFF; };
    for (int j = 0; j < 6; ++j) {
        const int y = 2 * top + j;
        const QRgb face = j < 2 ? BarLight : BarMid;
        const int l = 2 * (left + 2) + 1 - j; // the left line's outer pixel
        const int r = 2 * (right - 2) - 1 + j; // the right line's inner pixel
        for (int x = 2 * left; x <= 2 * (left + 2) + 2; ++x)
            c.fine(x, y, x < l ? frameAt(x, y) : x <= l + 1 ? Black : face);
        for (int x = 2 * (right - 2) - 1; x <= 2 * right + 1; ++x)
            c.fine(x, y, x > r + 1 ? frameAt(x, y) : x >= r ? Black : face);
    }
}

// A raised strip three rows high with slanting ends, widening downwards to
// [left, right], closed below by a black row; five shaded blocks sit between
// the dividers.
void drawBar(Canvas &c, int top, int left, int right, const Dividers &dividers)
{
    const QImage before = c.scale == 2 ? c.copy() : QImage();
    for (int i = 0; i < 3; ++i) {
        const int y = top + i;
        const int l = left + 2 - i;
        const int r = right - 2 + i;
        c.dot(l, y, Black);
        c.dot(r, y, Black);
        c.row(y, l + 1, r - 1, i == 0 ? BarLight : BarMid);
        for (size_t k = 0; k < BlockShades.size(); ++k)
            c.row(y, dividers[k] + 1, dividers[k + 1] - 1, BlockShades[k]);
        for (int x : dividers)
            c.dot(x, y, Black);
    }
    c.row(top + 3, left, right, Black);
    if (c.scale == 2)
        drawFineSlants(c, before, top, left, right);
}

QFont titleFont()
{
    QFont font(TitleFont);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    static bool told = false;
    if (!QFontInfo(font).exactMatch() && !std::exchange(told, true))
        std::fprintf(stderr, "kuvora-drawartwork: font \"%s\" not found, the title uses \"%s\"\n",
                     qPrintable(TitleFont), qPrintable(QFontInfo(font).family()));
    return font;
}

// The title drawn smooth at a pixel size, with the box of its ink where the
// cover is at least half.
QImage drawTitleText(QFont font, int pixelSize, int scale, QRect &ink)
{
    font.setPixelSize(pixelSize);
    QImage text(120 * scale, 60 * scale, QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(10 * scale, 40 * scale, TitleText);
    }
    ink = QRect();
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            if (qAlpha(text.pixel(x, y)) >= 128)
                ink |= QRect(x, y, 1, 1);
    return text;
}

// The largest pixel size from `from` down whose ink fits the box; 0 if none.
int titleSizeFitting(const QFont &font, int from, int scale, const QRect &box)
{
    for (int size = from; size > 4 * scale; --size) {
        QRect ink;
        drawTitleText(font, size, scale, ink);
        if (ink.width() <= box.width() && ink.height() <= box.height())
            return size;
    }
    return 0;
}

// "Kuvora" in black, as large as fits the title box, and at twice the
// resolution at twice that size. The letters are drawn smooth and then cut at
// half cover: plain black on the band's grey, without the ragged shapes of
// hinted monochrome text.
void drawTitle(QImage &image, int scale)
{
    const QFont font = titleFont();
    const QRect box(TitleBox.topLeft() * scale, TitleBox.size() * scale);
    int size = titleSizeFitting(font, 24, 1, TitleBox);
    if (scale != 1)
        size = titleSizeFitting(font, size * scale, scale, box);
    if (size == 0)
        return;
    QRect ink;
    const QImage text = drawTitleText(font, size, scale, ink);
    const QPoint at(box.left() + (box.width() - ink.width()) / 2,
                    box.top() + (box.height() - ink.height()) / 2);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (qAlpha(text.pixel(x, y)) >= 128)
                image.setPixel(at + QPoint(x, y) - ink.topLeft(), 0xFF000000 | Black);
}

QImage drawBackground(int scale)
{
    QImage image(BackgroundSize * scale, QImage::Format_RGB888);
    Canvas c(image, scale);
    const QRect whole(QPoint(0, 0), BackgroundSize);
    const int right = whole.right(), bottom = whole.bottom();

    // Frame: grey, black outline, light line top and left, panel grey right and bottom.
    c.fill(whole, FrameGrey);
    c.ring(whole, Black);
    c.row(1, 1, right - 1, FrameLight);
    c.column(1, 1, bottom - 1, FrameLight);
    c.column(right - 1, 2, bottom - 1, PanelGrey);
    c.row(bottom - 1, 2, right - 1, PanelGrey);

    drawBar(c, 1, 21, 256, TopBarDividers);

    // Title band, rows 5 to 19.
    c.row(5, 2, right - 2, TitleLight);
    drawTitle(image, scale);

    // The sunken panel.
    const QRect panel(QPoint(9, 21), QPoint(273, 139));
    c.row(panel.top() - 1, panel.left() - 1, panel.right(), PanelGrey);
    c.column(panel.left() - 1, panel.top() - 1, panel.bottom(), PanelGrey);
    c.ring(panel, Black);
    c.row(panel.top() + 1, panel.left() + 1, panel.right() - 1, PanelShadow);
    c.column(panel.left() + 1, panel.top() + 1, panel.bottom() - 1, PanelShadow);
    c.row(panel.top() + 2, panel.left() + 2, panel.right() - 1, PanelHalfShadow);
    c.column(panel.left() + 2, panel.top() + 2, panel.bottom() - 1, PanelHalfShadow);
    c.fill(QRect(QPoint(12, 24), QPoint(272, 138)), PanelGrey);

    drawBar(c, 140, 9, 273, BottomBarDividers);

    // Light lines right of the panel and under the bottom bar.
    c.column(274, panel.top(), 144, PanelLight);
    c.row(144, 9, 274, PanelLight);
    return image;
}

// Pixel art: one character a pixel, looked up in a palette.
template <typename Art>
QImage drawArt(const Art &art, const std::map<char, QRgb> &palette, QImage::Format format,
               const QList<QRgb> &colorTable = {})
{
    const int width = int(art[0].size());
    const int rows = int(art.size());
    QImage image(width, rows, format);
    if (!colorTable.isEmpty())
        image.setColorTable(colorTable);
    for (int y = 0; y < rows; ++y) {
        Q_ASSERT(int(art[y].size()) == width);
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, palette.at(art[y][x]));
    }
    return image;
}

// The same pixel art at twice the resolution: each pixel becomes four, and a
// quarter takes the colour of the two neighbours beside it where those agree
// and the shape turns there (the Scale2x rule). Diagonal edges then step by
// half a pixel, as they would if drawn finer, with no colour that the art
// does not have and no blur.
template <typename Art>
std::vector<std::string> finerArt(const Art &art)
{
    const int rows = int(art.size());
    const int width = int(art[0].size());
    const auto at = [&](int x, int y, char otherwise) {
        return x < 0 || y < 0 || x >= width || y >= rows ? otherwise : art[y][x];
    };
    std::vector<std::string> finer(2 * rows, std::string(2 * width, ' '));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const char p = art[y][x];
            const char up = at(x, y - 1, p), down = at(x, y + 1, p);
            const char left = at(x - 1, y, p), right = at(x + 1, y, p);
            const bool turns = up != down && left != right;
            finer[2 * y][2 * x] = turns && left == up ? left : p;
            finer[2 * y][2 * x + 1] = turns && up == right ? right : p;
            finer[2 * y + 1][2 * x] = turns && left == down ? left : p;
            finer[2 * y + 1][2 * x + 1] = turns && down == right ? right : p;
        }
    }
    return finer;
}

// A lightning bolt from the top-left corner to the bottom-right one, pale
// yellow where the light falls, gold inside, brown along its edges.
QImage drawDialGlyph(int scale)
{
    static constexpr std::array<std::string_view, 16> art{
        "gggggg..........",
        "gaaabg..........",
        ".gaabcg.........",
        ".gabbcg.........",
        "..gabccg........",
        "..gabccdggggg...",
        "...gabbcccccg...",
        "...gaabbbccdg...",
        "....ggggbccdf...",
        ".......gbccdf...",
        "........gbcdf...",
        "........gbcdef..",
        ".........gcdef..",
        "..........gdef..",
        "...........gdfg.",
        ".............ggg",
    };
    const std::map<char, QRgb> palette{
        {'.', GlyphBackground}, {'a', 0xFFFF9C}, {'b', 0xFFEF31}, {'c', 0xFFCE00},
        {'d', 0xDEAD00}, {'e', 0x9C7B00}, {'f', 0x846300}, {'g', 0x423100},
    };
    const QImage image = scale == 2 ? drawArt(finerArt(art), palette, QImage::Format_RGB32)
                                    : drawArt(art, palette, QImage::Format_RGB32);
    return image.convertToFormat(QImage::Format_RGB888);
}

// An X of two strokes two pixels thick from (1, 1) to (8, 7) and from (8, 1)
// to (1, 7), with a pixel of margin all round. At twice the resolution the
// strokes move by one fine pixel a fine row, kept inside the margin.
QImage drawCloseGlyph(int scale)
{
    const QSize size(10, 9);
    QImage image(size * scale, QImage::Format_RGB888);
    Canvas c(image, scale);
    c.fill(QRect(QPoint(0, 0), size), GlyphBackground);
    if (scale == 1) {
        for (int y = 1; y <= 7; ++y) {
            for (int x : {y, y + 1, 9 - y, 8 - y})
                c.dot(x, y, Black);
        }
        return image;
    }
    const int first = scale, last = 8 * scale - 1;    // fine rows of the strokes
    const int leftmost = scale, rightmost = 9 * scale - 1; // fine columns inside the margin
    for (int y = first; y <= last; ++y) {
        for (int dx = 0; dx < 2 * scale; ++dx) {
            for (int x : {y + dx, leftmost + rightmost - y - dx}) {
                if (x >= leftmost && x <= rightmost)
                    c.fine(x, y, Black);
            }
        }
    }
    return image;
}

// A desk telephone seen from above at an angle: the handset on its cradle,
// the keypad on the top of the set, its front below. '.' is transparent.
QImage drawIcon()
{
    static constexpr std::array<std::string_view, 32> art{
        "................................",
        "................................",
        "................................",
        "....kkkkkkk..........kkkkkkk....",
        "...kwwwwwwwk........kwwwwwwlk...",
        "..kwllllllllkkkkkkkkkkllllllgk..",
        "..kwllllllllwwwwwwwwwwllllllgk..",
        "..kwlllllllllllllllllllllllggk..",
        "..kllllllllkkkkkkkkkkkklllllgk..",
        "...kgggggkk.kwwwwwwwwk.kkgggk...",
        "....kkkkkgk.kwllllllgk.kgkkk....",
        ".....kwlgggkkwllllllgkkgggllk...",
        ".....kwllllllkkkkkkkkllllllk....",
        ".....kwlllkkkkkkkkkkkkklllllk...",
        "....kwllllkwwgkwwgkwwgklllllk...",
        "....kwllllkkkkkkkkkkkkklllllk...",
        "....kwllllkwwgkwwgkwwgkllllllk..",
        "...kwlllllkkkkkkkkkkkkkllllllk..",
        "...kwlllllkwwgkwwgkwwgkllllllk..",
        "...kwlllllkkkkkkkkkkkkklllllllk.",
        "..kwllllllkwwgkwwgkwwgklllllllk.",
        "..kwllllllkkkkkkkkkkkkklllllllk.",
        "..kwlllllllllllllllllllllllllllk",
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
        "..kgggggggggggggggggggggggggggk.",
        "..kgwwwgggggggggggggggggggggggk.",
        "..kgggggggggggggggggggggggggggk.",
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
        "...k.k....................k.k...",
        "...kkk....................kkk...",
        "................................",
        "................................",
    };
    // Index 0 is the transparent colour of the mask.
    const QList<QRgb> table{qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(0x80, 0x80, 0x80),
                            qRgb(0xC0, 0xC0, 0xC0), qRgb(0xFF, 0xFF, 0xFF)};
    const std::map<char, QRgb> palette{{'.', 0}, {'k', 1}, {'g', 2}, {'l', 3}, {'w', 4}};
    return drawArt(art, palette, QImage::Format_Indexed8, table);
}

// Larger icons keep the pixels square and the palette as it is.
QImage drawIconAt(const QImage &icon, int size)
{
    return icon.convertToFormat(QImage::Format_ARGB32)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_Indexed8, icon.colorTable(), Qt::ThresholdDither);
}

bool save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "kuvora-drawartwork: cannot write %s\n", qPrintable(path));
    return false;
}

// A picture as name.png and, drawn at twice the resolution, name@2x.png.
bool saveBoth(QImage (*draw)(int scale), const QDir &dir, const QString &name)
{
    return save(draw(1), dir, name + QStringLiteral(".png"))
        && save(draw(2), dir, name + QStringLiteral("@2x.png"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kuvora-drawartwork FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QImage main = drawIcon();
    const bool ok = saveBoth(drawBackground, dir, QStringLiteral("background"))
        && saveBoth(drawDialGlyph, dir, QStringLiteral("dialglyph"))
        && saveBoth(drawCloseGlyph, dir, QStringLiteral("closeglyph"))
        && save(main, dir, QStringLiteral("kuvora-32.png"))
        && save(drawIconAt(main, 64), dir, QStringLiteral("kuvora-64.png"))
        && save(drawIconAt(main, 128), dir, QStringLiteral("kuvora-128.png"));
    return ok ? 0 : 1;
}
