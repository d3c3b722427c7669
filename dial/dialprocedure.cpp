// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialprocedure.h"

#include "dial/modemanswers.h"
#include "dial/serialport.h"

namespace dial {

namespace {

using namespace std::chrono_literals;

// The cancel text stops a dial in progress on most modems, which then say
// NO CARRIER (or OK): how long that answer is given.
constexpr std::chrono::milliseconds CancelAnswerWait = 700ms;
// How long DTR stays down, where the line has it: longer than any modem's
// guard time (S25) asks.
constexpr std::chrono::milliseconds DtrDropTime = 500ms;
// The answer to ATH: whatever is left of the time budget.
constexpr std::chrono::milliseconds HangUpAnswerWait = DialTimeBudget;

// What the modem said before the dial command is read and dropped, up to
// this much: a modem that floods the port holds no dial up.
constexpr qsizetype StaleInputLimit = 64 * 1024;

// Ends a modem's partial line and hangs up with a real command line.
constexpr QByteArrayView LineEnd{"\r"};
constexpr QByteArrayView HangUpLine{"ATH\r"};

QString failureLine(ResultCode code)
{
    switch (code) {
    case ResultCode::NoDialtone:
        return TextNoDialtone;
    case ResultCode::Busy:
        return TextBusy;
    case ResultCode::NoAnswer:
        return TextNoAnswer;
    case ResultCode::NoCarrier:
        return TextCallEnded;
    case ResultCode::Error:
        return TextCommandRefused;
    case ResultCode::Ok:
    case ResultCode::Connect:
    case ResultCode::Ring:
        break;
    }
    return {};
}

// Rows 2 and 3, then the modem's word that it let the line go. Returns
// whether the release counts as done: confirmed, or a modem that has not
// said a thing since the dial command, for which nothing changes.
bool release(SerialPort &port, ModemAnswers &answers)
{
    answers.releaseSent();
    port.write(CancelBytes);
    port.write(HangUpBytes);
    answers.readNow();
    if (!answers.heardAnything())
        return true;
    if (answers.waitForRelease(CancelAnswerWait))
        return true;
    // Still dialling, the cancel text taken as text: its line ended, then a
    // hang-up the modem executes; and DTR dropped, whatever HUPCL says.
    if (!port.write(LineEnd) || !port.write(HangUpLine))
        return answers.released();
    if (port.setDtr(false)) {
        answers.waitForRelease(DtrDropTime, false);
        port.setDtr(true);
    }
    return answers.waitForRelease(HangUpAnswerWait);
}

} // namespace

StartedDial::StartedDial(const DialRequest &request, std::chrono::milliseconds timeBudget)
    : request(request)
{
    const QString blank = QStringLiteral(" ");
    if (request.portName == blank || request.number == blank)
        return;
    port = std::make_unique<SerialPort>(timeBudget);
    // Sent means out of the port, not only taken into its queue: a modem
    // holding XOFF gets nothing, whatever the write said.
    if (!port->open(request.portName))
        return;
    // What the modem said before this dial (a late answer to an earlier one,
    // a RING) is not this dial's answer.
    port->readAvailable(StaleInputLimit);
    commandSent = port->write(commandBytes(request.number, request.mode)) && port->drain();
}

StartedDial::StartedDial(StartedDial &&) noexcept = default;
StartedDial &StartedDial::operator=(StartedDial &&) noexcept = default;
StartedDial::~StartedDial() = default;

StartedDial startDial(const DialRequest &request, std::chrono::milliseconds timeBudget)
{
    return StartedDial(request, timeBudget);
}

void finishDial(StartedDial &&dial, DialView &view)
{
    const std::unique_ptr<SerialPort> port = std::move(dial.port);
    if (!port)
        return;
    const DialRequest &request = dial.request;
    if (!port->isOpen()) {
        view.clearStatus();
        view.appendStatus(TextOpenFailed);
        view.appendStatus(TextNotDialled);
        view.openFailed(request.portName, port->devicePath(), port->openFailure());
        return;
    }

    view.clearStatus();
    view.appendStatus(TextDialling);
    view.appendStatus(commandText(request.number, request.mode));
    if (!dial.commandSent) {
        // The modem has no whole dial command: nothing to lift the handset
        // for, and nothing to cancel or hang up (it would not get through
        // either). The port is given back at once.
        port->close();
        view.appendStatus(TextNotDialled);
        view.dialNotSent(port->devicePath(), port->writeError());
        return;
    }
    view.appendStatus(TextWaiting);
    ModemAnswers answers(*port);
    answers.listen([&view] { view.closePrompt(); });
    view.promptUser(TextLiftHandset);
    answers.stopListening();
    answers.readNow();
    if (const auto failure = answers.failure())
        view.appendStatus(failureLine(*failure));
    const bool released = release(*port, answers);
    port->close();
    view.appendStatus(released ? TextReleased : TextReleaseUnconfirmed);
    if (port->stoppedTakingData())
        view.portStalled(port->devicePath());
}

void runDial(const DialRequest &request, DialView &view, std::chrono::milliseconds timeBudget)
{
    finishDial(startDial(request, timeBudget), view);
}

} // namespace dial
