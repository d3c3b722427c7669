// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <termios.h>

// A pseudo-terminal standing in for a modem's serial port: the program opens
// slavePath() as it would /dev/ttyS1, and the test reads at the master side
// the bytes a modem would have received.
class PseudoTerminal final
{
public:
    // An upper bound against hangs only; a correct run never waits it out.
    static constexpr std::chrono::seconds ArrivalTimeout{5};
    // How long the line must stay quiet before no more bytes are expected.
    static constexpr std::chrono::milliseconds Silence{50};

    // holdSlave keeps a slave descriptor of the test's own open from the start,
    // so that reads at the master never see the hang-up of a slave closed by the
    // program, and so that the test can inspect and lock the terminal.
    explicit PseudoTerminal(bool holdSlave = true);

    // Why the program refuses every pseudo-terminal as a modem here (a
    // private pid namespace, a /proc that hides other users' processes, no
    // /proc), by its own rule, and how to run the tests that dial one
    // instead: one line. Empty where it opens one that is no session's
    // terminal.
    static QString refusedAsModems();

    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return master >= 0 && !path.isEmpty() && (!holdSlave || slave >= 0); }
    QString errorString() const { return error; }

    QString slavePath() const { return QString::fromLocal8Bit(path); }
    int masterFd() const { return master; }
    int slaveFd() const { return slave; } // -1 unless held

    // Whatever has arrived at the master by now.
    QByteArray readAvailable();
    // Everything that arrives at the master during the next `duration`.
    QByteArray readFor(std::chrono::milliseconds duration);
    // Reads until at least `count` bytes have arrived or `timeout` has passed.
    QByteArray readUntil(qsizetype count, std::chrono::milliseconds timeout);
    // The `count` bytes a test expects, then whatever follows until the line
    // has been quiet for Silence: compared with the expected bytes, this
    // shows extra ones too. receive(0) is all that comes, often nothing.
    QByteArray receive(qsizetype count);

    // The slave's terminal settings, read through the held slave descriptor.
    bool settings(termios *out) const;

    // The modem unplugged: the slave side gets a hang-up, writes there fail.
    void closeMaster();

private:
    bool readInto(QByteArray &bytes, int pollTimeoutMs);
    bool hungUp() const;

    int master = -1;
    int slave = -1;
    bool holdSlave;
    QByteArray path;
    QString error;
};

// Ends a test that dials a pseudo-terminal as skipped, with the reason, where
// the program refuses every one (PseudoTerminal::refusedAsModems).
#define SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED()                                                                   \
    do {                                                                                                           \
        if (const QString refused = PseudoTerminal::refusedAsModems(); !refused.isEmpty())                         \
            QSKIP(qPrintable(refused));                                                                            \
    } while (false)
