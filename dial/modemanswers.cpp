// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/modemanswers.h"

#include "dial/serialport.h"

#include <QSocketNotifier>

namespace dial {

namespace {

// What one look at the port takes at most: a modem that floods it is read a
// part at a time, and the event loop runs in between.
constexpr qsizetype ReadLimit = 16 * 1024;

// Ok, Connect and Ring leave the dial going; any value not listed gives false.
bool endsTheDial(ResultCode code)
{
    switch (code) {
    case ResultCode::NoCarrier:
    case ResultCode::Error:
    case ResultCode::NoDialtone:
    case ResultCode::Busy:
    case ResultCode::NoAnswer:
        return true;
    case ResultCode::Ok:
    case ResultCode::Connect:
    case ResultCode::Ring:
        break;
    }
    return false;
}

} // namespace

ModemAnswers::ModemAnswers(SerialPort &port)
    : port(port)
{
}

ModemAnswers::~ModemAnswers() = default;

void ModemAnswers::listen(std::function<void()> endedCall)
{
    ended = std::move(endedCall);
    // A second listen() only replaces ended; no notifier is made for a closed port or for a line
    // already hung up.
    if (notifier || port.descriptor() < 0 || port.lineGone())
        return;
    notifier = std::make_unique<QSocketNotifier>(port.descriptor(), QSocketNotifier::Read);
    // The notifier is also the context, so notifier.reset() cuts this connection along with it.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { readSome(); });
}

void ModemAnswers::stopListening()
{
    notifier.reset();
    ended = nullptr;
}

void ModemAnswers::readNow()
{
    readSome();
}

void ModemAnswers::readSome()
{
    const QByteArray bytes = port.readAvailable(ReadLimit);
    if (port.lineGone() && notifier)
        notifier->setEnabled(false); // a hang-up stays readable for ever
    if (bytes.isEmpty())
        return;
    heard = true;
    // Before releaseSent() only the first ending code counts and ended runs once; after it,
    // failures are no longer recorded and only OK or NO CARRIER confirm.
    for (const ResultCode code : reader.read(bytes)) {
        if (releasing) {
            if (code == ResultCode::Ok || code == ResultCode::NoCarrier)
                confirmed = true;
        } else if (!failed && endsTheDial(code)) {
            failed = code;
            if (ended)
                ended();
        }
    }
}

void ModemAnswers::releaseSent()
{
    releasing = true;
}

bool ModemAnswers::waitForRelease(std::chrono::milliseconds atMost, bool untilConfirmed)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + atMost;
    // The loop ends on confirmation, a hang-up, the deadline or no input in time; with
    // untilConfirmed false and atMost 500 ms, it reads for the full 500 ms even after an OK.
    while (!(untilConfirmed && confirmed) && !port.lineGone()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !port.waitForInput(left))
            break;
        readSome();
    }
    return confirmed;
}

} // namespace dial
