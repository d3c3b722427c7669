// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>

#include <array>

namespace dial {

// The result codes a Hayes modem answers with, those a dial acts on. Their
// verbose words and, in brackets, their numeric form (ATV0).
enum class ResultCode {
    Ok,         // "OK" (0)
    Connect,    // "CONNECT", with or without a speed after it (1)
    Ring,       // "RING" (2)
    NoCarrier,  // "NO CARRIER" (3)
    Error,      // "ERROR" (4)
    NoDialtone, // "NO DIALTONE" (6)
    Busy,       // "BUSY" (7)
    NoAnswer,   // "NO ANSWER" (8)
};

// Finds the result codes in what a modem sends, a line at a time: a code is a
// line of its own, ended by a carriage return, a line feed or a zero byte.
// Everything else is passed over: empty lines, the modem's echo of our own
// commands, informational lines, noise. The modem may send anything, as much
// as it likes and never a line end: a line is kept up to LineLimit bytes
// only, and a longer one is no result code, whatever it ends with.
class ResultCodeReader final
{
public:
    static constexpr qsizetype LineLimit = 64;

    // Takes the next bytes from the modem; returns the result codes that
    // lines ended by them hold, in order.
    QList<ResultCode> read(QByteArrayView bytes);

private:
    void endLine(QList<ResultCode> &codes);

    std::array<char, LineLimit> line{};
    qsizetype size = 0;
    bool overlong = false;
};

} // namespace dial
