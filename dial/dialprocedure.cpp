// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialprocedure.h"

#include "dial/serialport.h"

namespace dial {

StartedDial::StartedDial(const DialRequest &request, std::chrono::milliseconds timeBudget)
    : request(request)
{
    const QString blank = QStringLiteral(" ");
    if (request.portName == blank || request.number == blank)
        return;
    port = std::make_unique<SerialPort>(timeBudget, true);
    // Sent means out of the port, not only taken into its queue: a modem
    // holding XOFF gets nothing, whatever the write said.
    if (port->open(request.portName))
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
    view.promptUser(TextLiftHandset);
    port->write(CancelBytes);
    port->write(HangUpBytes);
    port->close();
    view.appendStatus(TextReleased);
    if (port->stoppedTakingData())
        view.portStalled(port->devicePath());
}

void runDial(const DialRequest &request, DialView &view, std::chrono::milliseconds timeBudget)
{
    finishDial(startDial(request, timeBudget), view);
}

} // namespace dial
