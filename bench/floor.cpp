// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark's floor: a program that only opens the port and writes the
// dial command.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const int fd = ::open(argv[1], O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    static const char command[] = "ATDT5551234\r\n";
    const bool written = ::write(fd, command, sizeof command - 1) == sizeof command - 1;
    ::close(fd);
    return written ? 0 : 1;
}
