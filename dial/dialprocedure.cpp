// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialprocedure.h"

#include "dial/activedial.h"
#include "dial/serialport.h"

namespace dial {

StartedDial::StartedDial(const DialRequest &request, std::chrono::milliseconds timeBudget)
    : request(request)
{
    const QString blank = QStringLiteral(" ");
    if (request.portName == blank || request.number == blank)
        return;
    underWay = std::make_unique<DialUnderWay>();
    port = std::make_unique<SerialPort>(timeBudget);
    // Write results are deliberately not looked at: a dial that could not
    // write still prompts, hangs up and releases the port.
    if (port->open(request.portName))
        port->write(commandBytes(request.number, request.mode));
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
    // Ends with the port released first, then the dial no longer under way.
    const std::unique_ptr<DialUnderWay> underWay = std::move(dial.underWay);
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
    view.appendStatus(TextWaiting);
    // Asked to end before the prompt came up: as if it had been closed at once.
    if (!dialEndRequested())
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
