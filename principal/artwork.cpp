// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/artwork.h"

#include "principal/builtinpictures.h"

#include <QImageReader>

namespace principal::artwork {

namespace {

// A built-in picture's pixels as an image over them, no copy made. The
// pictures are built in as their pixels, in the form that pixmaps keep,
// so that a pixmap shows them where they lie: an image reader would first
// read the metadata of every image format plugin installed, then decode onto
// the heap.
QImage builtInImage(const QString &resource)
{
    const QByteArray path = resource.toUtf8();
    for (std::size_t i = 0; i < BuiltInPictureCount; ++i) {
        const BuiltInPicture &picture = BuiltInPictures[i];
        if (path == picture.resourcePath) {
            return QImage(reinterpret_cast<const uchar *>(picture.pixels), picture.width, picture.height,
                          picture.hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        }
    }
    // A PNG read as such: a reader left to guess the format loads every image
    // format plugin installed to ask each about the file.
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The drawing of a picture for a device pixel ratio, as Qt's name@2x
// convention has it, marked with the ratio it was drawn for.
QPixmap picture(const QString &name, qreal devicePixelRatio, QImage (*prepare)(const QImage &) = nullptr)
{
    const bool fine = devicePixelRatio > 1;
    const QImage image = builtInImage(QStringLiteral(":/resources/%1%2.png").arg(name, fine ? QStringLiteral("@2x") : QString()));
    QPixmap pixmap = QPixmap::fromImage(prepare ? prepare(image) : image);
    pixmap.setDevicePixelRatio(fine ? 2 : 1);
    return pixmap;
}

QIcon bothDensities(QPixmap (*glyph)(qreal))
{
    QIcon icon;
    icon.addPixmap(glyph(1));
    icon.addPixmap(glyph(2));
    return icon;
}

} // namespace

QPixmap background(qreal devicePixelRatio)
{
    return picture(QStringLiteral("background"), devicePixelRatio);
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

QPixmap dialGlyph(qreal devicePixelRatio)
{
    return picture(QStringLiteral("dialglyph"), devicePixelRatio, withTransparentColour);
}

QPixmap closeGlyph(qreal devicePixelRatio)
{
    return picture(QStringLiteral("closeglyph"), devicePixelRatio, withTransparentColour);
}

QIcon dialIcon()
{
    return bothDensities(dialGlyph);
}

QIcon closeIcon()
{
    return bothDensities(closeGlyph);
}

QIcon mainIcon()
{
    QIcon icon;
    for (int size : {32, 64, 128})
        icon.addPixmap(QPixmap::fromImage(builtInImage(QStringLiteral(":/resources/kuvora-%1.png").arg(size))));
    return icon;
}

} // namespace principal::artwork
