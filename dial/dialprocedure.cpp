// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/dialprocedure.h"

namespace dial {

void runDial(const DialRequest &request, DialView &view, std::chrono::milliseconds writeTimeout)
{
    const QString blank = QStringLiteral(" ");
    if (request.portName == blank || request.number == blank)
        return;

    SerialPort port(writeTimeout);
    if (!port.open(request.portName)) {
        view.clearStatus();
        view.appendStatus(TextOpenFailed);
        view.appendStatus(TextNotDialled);
        view.openFailed(request.portName, port.devicePath(), port.openError(), port.openErrno());
        return;
    }

    view.clearStatus();
    view.appendStatus(TextDialling);
    view.appendStatus(commandText(request.number, request.mode));
    // Write results are deliberately not looked at: a dial that could not
    // write still prompts, hangs up and releases the port.
    port.write(commandBytes(request.number, request.mode));
    view.appendStatus(TextWaiting);
    view.promptUser(TextLiftHandset);
    port.write(CancelBytes);
    port.write(HangUpBytes);
    port.close();
    view.appendStatus(TextReleased);
}

} // namespace dial
