// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark's baseline: the least a Qt Widgets program does to show a
// window of Kuvora's size and reach a port. With a device path it shows the
// window, writes one byte there and ends; without, it keeps the window up.
// With --text the window also shows a line of text, which is what it takes to
// bring up the font system (fontconfig), for comparison.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kuvora"));
    window.setFixedSize(278, 152);
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    if (text)
        new QLabel(QStringLiteral("Telefone:"), &window);
    window.show();
    if (argc < 2 || text)
        return app.exec();
    const int fd = ::open(argv[1], O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    const bool written = ::write(fd, "A", 1) == 1;
    ::close(fd);
    return written ? 0 : 1;
}
