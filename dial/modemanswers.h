// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/resultcode.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace dial {

class SerialPort;

// What the modem says during one dial, from its dial command on: whether it
// has said anything at all, the first result code that ended the dial before
// the release (no dial tone, busy, no answer, the call dropped, the command
// refused), and once the release has been sent, whether the modem confirmed
// it (OK or NO CARRIER). Reading never blocks the event loop; the waits for
// the release's answer take their time from the port's time budget.
class ModemAnswers final
{
public:
    explicit ModemAnswers(SerialPort &port);
    ~ModemAnswers();
    ModemAnswers(const ModemAnswers &) = delete;
    ModemAnswers &operator=(const ModemAnswers &) = delete;

    // Reads as the event loop runs, until stopListening(). ended is called
    // once, as the modem ends the dial with a result code.
    void listen(std::function<void()> ended);
    void stopListening();
    // Reads what has come by now, without waiting.
    void readNow();

    // From here on the modem's answers are those to the release.
    void releaseSent();
    // Reads for at most atMost (and what is left of the port's time budget),
    // until the modem confirms the release or, with untilConfirmed false, for
    // the whole time. Returns whether the release is confirmed.
    bool waitForRelease(std::chrono::milliseconds atMost, bool untilConfirmed = true);

    bool heardAnything() const { return heard; }
    bool released() const { return confirmed; }
    // The result code that ended the dial before the release, if any.
    std::optional<ResultCode> failure() const { return failed; }

private:
    void readSome();

    SerialPort &port;
    ResultCodeReader reader;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> ended;
    bool heard = false;
    bool releasing = false;
    bool confirmed = false;
    std::optional<ResultCode> failed;
};

} // namespace dial
