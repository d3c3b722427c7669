// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialprocedure.h"

#include "dial/activedial.h"
#include "dial/serialport.h"

namespace dial {

void runDial(const DialRequest &request, DialView &view, std::chrono::milliseconds timeBudget)
{
    const QString blank = QStringLiteral(" ");
    if (request.portName == blank || request.number == blank)
        return;

    const DialUnderWay underWay;
    SerialPort port(timeBudget);
    if (!port.open(request.portName)) {
        view.clearStatus();
        view.appendStatus(TextOpenFailed);
        view.appendStatus(TextNotDialled);
        view.openFailed(request.portName, port.devicePath(), port.openFailure());
        return;
    }

    view.clearStatus();
    view.appendStatus(TextDialling);
    view.appendStatus(commandText(request.number, request.mode));
    // Write results are deliberately not looked at: a dial that could not
    // write still prompts, hangs up and releases the port.
    port.write(commandBytes(request.number, request.mode));
    view.appendStatus(TextWaiting);
    // Asked to end before the prompt came up: as if it had been closed at once.
    if (!dialEndRequested())
        view.promptUser(TextLiftHandset);
    port.write(CancelBytes);
    port.write(HangUpBytes);
    port.close();
    view.appendStatus(TextReleased);
    if (port.stoppedTakingData())
        view.portStalled(port.devicePath());
}

} // namespace dial
