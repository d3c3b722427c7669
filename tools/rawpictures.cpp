// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// kuvora-rawpictures: writes the pixels of PNG pictures as a C++ source, so
// that the program shows its built-in pictures without decoding them: no
// image reader, no image format plugins asked, no decoder's buffers on the
// heap. Run by the build.
//
//   kuvora-rawpictures OUTPUT.cpp RESOURCE-PATH=FILE.png...

#include <QFile>
#include <QImage>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kuvora-rawpictures OUTPUT.cpp RESOURCE-PATH=FILE.png...\n");
        return 2;
    }
    QByteArray out;
    out += "// Made by kuvora-rawpictures from the PNG pictures; not to be edited.\n"
           "#include \"principal/builtinpictures.h\"\n\n"
           "namespace principal::artwork {\n\nnamespace {\n\n";
    QByteArray table;
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(u'=');
        if (equals <= 0) {
            std::fprintf(stderr, "kuvora-rawpictures: %s is no RESOURCE-PATH=FILE\n", argv[i]);
            return 2;
        }
        const QString file = argument.mid(equals + 1);
        QImage image(file, "png");
        if (image.isNull()) {
            std::fprintf(stderr, "kuvora-rawpictures: cannot read %s\n", qPrintable(file));
            return 1;
        }
        const bool alpha = image.hasAlphaChannel();
        // Premultiplied, the form Qt paints from: shown straight from the program's
        // own pages, with no converted copy.
        image = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const QByteArray name = "picture" + QByteArray::number(i - 2);
        out += "const std::uint32_t " + name + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                out += (x % 8 == 0 ? "\n    " : " ");
                out += "0x" + QByteArray::number(line[x], 16).rightJustified(8, '0') + ",";
            }
        }
        out += "\n};\n\n";
        table += "    {\"" + argument.left(equals).toUtf8() + "\", " + QByteArray::number(image.width())
                 + ", " + QByteArray::number(image.height()) + ", " + (alpha ? "true" : "false") + ", "
                 + name + "},\n";
    }
    out += "} // namespace\n\nconst BuiltInPicture BuiltInPictures[] = {\n" + table
           + "};\n\nconst std::size_t BuiltInPictureCount = std::size(BuiltInPictures);\n\n"
             "} // namespace principal::artwork\n";

    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(out) != out.size()
        || !output.flush()) {
        std::fprintf(stderr, "kuvora-rawpictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
