// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialcommand.h"
#include "dial/dialrequest.h"
#include "dial/heldport.h"
#include "dial/openfailure.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

namespace dial {

inline const QString TextOpenFailed = QStringLiteral("Não foi possível abrir a porta selecionada.");
inline const QString TextNotDialled = QStringLiteral("Discagem não efetuada");
inline const QString TextDialling = QStringLiteral("Discando...");
inline const QString TextWaiting = QStringLiteral("Aguardando Atendimento ...");
inline const QString TextReleased = QStringLiteral("Modem Desconectado.");
inline const QString TextLiftHandset =
    QStringLiteral("Retire o telefone do gancho e clique OK para desligar o modem");
// Why the modem ended the dial while the user was asked to lift the handset.
inline const QString TextNoDialtone = QStringLiteral("Sem tom de discagem.");
inline const QString TextBusy = QStringLiteral("Linha ocupada.");
inline const QString TextNoAnswer = QStringLiteral("Ninguém atendeu.");
inline const QString TextCallEnded = QStringLiteral("A chamada foi encerrada pelo modem.");
inline const QString TextCommandRefused = QStringLiteral("O modem recusou o comando de discagem.");
// In place of TextReleased: the modem answers, but never said that it let the line go.
inline const QString TextReleaseUnconfirmed = QStringLiteral("O modem não confirmou que desligou.");

// What a dial needs of the window: its status list and its modal prompt.
class DialView
{
public:
    virtual ~DialView() = default;
    virtual void clearStatus() = 0;
    virtual void appendStatus(const QString &line) = 0;
    // Shows the modal prompt and returns once it is closed: by the user, in
    // any way, or by closePrompt(). The event loop runs meanwhile.
    virtual void promptUser(const QString &text) = 0;
    // Closes the prompt that promptUser() shows, from within its wait: the
    // modem has ended the dial.
    virtual void closePrompt() = 0;
    // Why the port did not open, told after the two failure lines are shown:
    // the port name, the device it stood for (empty for a name that stands
    // for none) and what was seen.
    virtual void openFailed(const QString &portName, const QByteArray &device, const OpenFailure &why) = 0;
    // The port stopped taking data and the dial's time budget ran out: the
    // rows after that were not written. Told once the port is closed.
    virtual void portStalled(const QByteArray &device) = 0;
    // The dial command did not reach the port, so no dial was made: the port
    // stopped taking data (err 0) or the write failed with err. Told after
    // the status lines, once the port is closed.
    virtual void dialNotSent(const QByteArray &device, int err) = 0;
};

class SerialPort;

// A dial whose first part has reached the modem: the port opened and the dial
// command written, or the open failed. Nothing of it is shown yet, so that it
// can run before the window exists; finishDial() shows it and ends it. From
// its open to its close the port is held as heldport.h says, so that
// whatever ends the program gives it back.
class StartedDial
{
public:
    StartedDial(StartedDial &&) noexcept;
    StartedDial &operator=(StartedDial &&) noexcept;
    ~StartedDial(); // gives back a port still held

private:
    friend StartedDial startDial(const DialRequest &, std::chrono::milliseconds);
    friend void finishDial(StartedDial &&, DialView &);
    StartedDial(const DialRequest &request, std::chrono::milliseconds timeBudget);

    DialRequest request;
    std::unique_ptr<SerialPort> port; // none: a blank input, nothing to do
    bool commandSent = false;         // the dial command left the port whole
};

// A dial up to the dial command: unless the port name or the number is one
// blank, opens the port and writes the command.
StartedDial startDial(const DialRequest &request, std::chrono::milliseconds timeBudget = DialTimeBudget);

// The rest of that dial: the status lines of what was done, the prompt, the
// cancel text and hang-up, the close. A dial command that did not reach the
// port ends it without a prompt: the port is closed and the status lines say
// that no dial was made. While the prompt is up, what the modem answers is
// read: a result code that ends the dial (no dial tone, busy, no answer, the
// call dropped, the command refused) closes the prompt and is told on a line
// of its own. The release is confirmed by the modem's OK or NO CARRIER; a
// modem that answers but does not confirm it is sent a carriage return and
// "ATH" with one (and loses DTR for a moment on a serial line), and a
// release it still does not confirm is told as such. A modem that says
// nothing at all gets the three rows only. Never throws; the port is closed
// before it returns.
void finishDial(StartedDial &&dial, DialView &view);

// One whole dial, start to end: open, dial command, prompt, cancel text,
// hang-up, close. Never throws; the port is closed before it returns.
void runDial(const DialRequest &request, DialView &view, std::chrono::milliseconds timeBudget = DialTimeBudget);

} // namespace dial
