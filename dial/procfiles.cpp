// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/procfiles.h"

#include "dial/filedescriptor.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace dial {

// Reads until end of file, a failed read or bound; bound is checked before each read, so the
// result can pass it by up to 4095 bytes. A file that cannot be opened gives an empty array.
QByteArray readSmallFile(const QByteArray &path, qsizetype bound)
{
    FileDescriptor file(::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    QByteArray content;
    if (!file)
        return content;
    std::array<char, 4096> buffer{};
    while (content.size() < bound) {
        const ssize_t size = ::read(file.get(), buffer.data(), buffer.size());
        if (size < 0 && errno == EINTR)
            continue;
        // A read that fails after some data leaves what was already read as the result.
        if (size <= 0)
            break;
        content.append(buffer.data(), size);
    }
    return content;
}

QList<QByteArrayList> mountInfo(const QByteArray &proc)
{
    QList<QByteArrayList> lines;
    // One list per non-empty line, its fields split on single spaces.
    for (const QByteArray &line : readSmallFile(proc + "/self/mountinfo").split('\n')) {
        if (!line.isEmpty())
            lines.append(line.split(' '));
    }
    return lines;
}

bool procHidesProcesses(const QList<QByteArrayList> &mounted, const QByteArray &proc)
{
    for (const QByteArrayList &fields : mounted) {
        // Field 4 is the mount point; shorter lines are skipped.
        if (fields.size() < 5 || fields.at(4) != proc)
            continue;
        // Every field of the line is searched, so an option is found wherever on the line it is
        // written.
        for (const QByteArray &field : fields) {
            for (const QByteArray &option : field.split(',')) {
                if ((option.startsWith("hidepid=") && option != "hidepid=0" && option != "hidepid=off")
                    || option == "subset=pid")
                    return true;
            }
        }
    }
    return false;
}

} // namespace dial
