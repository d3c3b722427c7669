// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <termios.h>

namespace dial {

// One serial port held for the length of one dial: opened write-only and
// exclusively, with output post-processing off so the modem gets exactly the
// bytes written, and its terminal settings put back before it is closed.
// Only terminal character devices are ever opened for good; anything else
// (files, directories, FIFOs, /dev/null) is closed untouched.
class SerialPort final
{
public:
    enum class OpenError {
        None,
        NoSuchName,       // the name stands for no device (see devicePathForPort)
        NotFound,         // ENOENT and the like
        PermissionDenied, // EACCES / EPERM: usually not in the dialout group
        NotATerminal,     // opened, but not a terminal character device
        Busy,             // held by another program: flock, TIOCEXCL or a UUCP lock file
        Other,
    };

    static constexpr std::chrono::milliseconds DefaultWriteTimeout{2000};

    explicit SerialPort(std::chrono::milliseconds writeTimeout = DefaultWriteTimeout);
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    bool open(const QString &portName);
    bool isOpen() const { return fd >= 0; }

    // Writes all of bytes with one write call where the port takes them;
    // gives up after the write time-out. Returns whether every byte went out.
    bool write(QByteArrayView bytes);

    // Restores the terminal settings, releases the port and closes it.
    // Safe to call when not open.
    void close();

    OpenError openError() const { return lastOpenError; }
    int openErrno() const { return lastErrno; }
    QByteArray devicePath() const { return path; }

private:
    // Closes handle (when open) and records why the open failed; returns false.
    bool fail(int handle, OpenError error, int err);

    std::chrono::milliseconds writeTimeout;
    int fd = -1;
    termios savedSettings{};
    bool settingsSaved = false;
    OpenError lastOpenError = OpenError::None;
    int lastErrno = 0;
    QByteArray path;
};

} // namespace dial
