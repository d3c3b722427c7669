// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark's plain Qt version (P2): a frameless 278×152 window with the
// same stock controls Kuvora's window shows (a picture, a caption, a line
// edit, an editable combo box with four entries, two radio buttons, a list
// with four lines, a button with an icon and a small tool button), at the
// application's own font and style. With a device path it writes the dial
// command there right after QApplication, as Kuvora's auto-dial does, then
// shows its window.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeDial(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    static const char command[] = "ATDT5551234\r\n";
    const bool written = ::write(fd, command, sizeof command - 1) == sizeof command - 1;
    ::close(fd);
    return written;
}

// A picture as big as the window, made in memory: no file to read.
QPixmap picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), 160);
    }
    return QPixmap::fromImage(image);
}

QIcon glyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(Qt::darkGreen);
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

template<typename W>
W *place(W *widget, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && !writeDial(argv[1]))
        return 1;

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Kuvora"));
    window.setFixedSize(278, 152);

    place(new QLabel(&window), 0, 0, 278, 152)->setPixmap(picture({278, 152}));
    place(new QLabel(QStringLiteral("Telefone:"), &window), 8, 8, 50, 13);
    place(new QLineEdit(&window), 8, 24, 120, 19);
    auto *port = place(new QComboBox(&window), 136, 24, 72, 19);
    port->setEditable(true);
    port->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                    QStringLiteral("COM4")});
    port->setCurrentIndex(1);
    place(new QRadioButton(QStringLiteral("Tom"), &window), 8, 48, 50, 17)->setChecked(true);
    place(new QRadioButton(QStringLiteral("Pulso"), &window), 64, 48, 60, 17);
    auto *status = place(new QListWidget(&window), 8, 70, 200, 74);
    status->addItems({QStringLiteral("Discando..."), QStringLiteral("ATDT5551234"),
                      QStringLiteral("Aguardando Atendimento ..."),
                      QStringLiteral("Modem Desconectado.")});
    auto *dial = place(new QPushButton(QStringLiteral("&Discar"), &window), 214, 118, 56, 26);
    dial->setIcon(glyph());
    auto *close = place(new QToolButton(&window), 262, 2, 14, 14);
    close->setIcon(glyph());

    window.show();
    return app.exec();
}
