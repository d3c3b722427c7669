// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark's baseline (P0): the least a Qt Widgets program does to show a
// window of Kuvora's size and reach a port. With a device path it writes the
// dial command there as soon as QApplication has connected to the display,
// then shows its window; without, it only shows the window.
#include <QApplication>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && !writeDial(argv[1]))
        return 1;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kuvora"));
    window.setFixedSize(278, 152);
    window.show();
    return app.exec();
}
