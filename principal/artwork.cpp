// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/artwork.h"

#include <QImageReader>

namespace artwork {

namespace {

// The pictures are PNG and read as such: a reader left to guess the format
// loads every image format plugin installed to ask each about the file, which
// costs start-up time and memory for nothing.
QImage png(const QString &resource)
{
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QPixmap background()
{
    return QPixmap::fromImage(png(QStringLiteral(":/resources/background.png")));
}

QImage withTransparentColour(const QImage &glyph)
{
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

QPixmap dialGlyph()
{
    return QPixmap::fromImage(withTransparentColour(png(QStringLiteral(":/resources/dialglyph.png"))));
}

QPixmap closeGlyph()
{
    return QPixmap::fromImage(withTransparentColour(png(QStringLiteral(":/resources/closeglyph.png"))));
}

QIcon mainIcon()
{
    QIcon icon;
    for (int size : {32, 64, 128})
        icon.addPixmap(QPixmap::fromImage(png(QStringLiteral(":/resources/kuvora-%1.png").arg(size))));
    return icon;
}

} // namespace artwork
