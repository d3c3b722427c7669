// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialcommand.h"
#include "dial/openfailure.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace dial {

inline const QString TextOpenFailed = QStringLiteral("Não foi possível abrir a porta selecionada.");
inline const QString TextNotDialled = QStringLiteral("Discagem não efetuada");
inline const QString TextDialling = QStringLiteral("Discando...");
inline const QString TextWaiting = QStringLiteral("Aguardando Atendimento ...");
inline const QString TextReleased = QStringLiteral("Modem Desconectado.");
inline const QString TextLiftHandset =
    QStringLiteral("Retire o telefone do gancho e clique OK para desligar o modem");

// What a dial needs of the window: its status list and its modal prompt.
class DialView
{
public:
    virtual ~DialView() = default;
    virtual void clearStatus() = 0;
    virtual void appendStatus(const QString &line) = 0;
    // Shows the modal prompt and returns once the user has closed it, in any way.
    virtual void promptUser(const QString &text) = 0;
    // Why the port did not open, told after the two failure lines are shown:
    // the port name, the device it stood for (empty for a name that stands
    // for none) and what was seen.
    virtual void openFailed(const QString &portName, const QByteArray &device, const OpenFailure &why) = 0;
    // The port stopped taking data and the dial's time budget ran out: the
    // rows after that were not written. Told once the port is closed.
    virtual void portStalled(const QByteArray &device) = 0;
};

struct DialRequest
{
    QString portName;
    QString number;
    DialMode mode = DialMode::Tone;
};

// The time that the writes of one dial and the drain at its close may take
// together on a port that stops taking data.
inline constexpr std::chrono::milliseconds DialTimeBudget{2000};

// One whole dial, start to end: open, dial command, prompt, cancel text,
// hang-up, close. Never throws; the port is closed before it returns. A dial
// asked to end from outside (requestDialEnd) goes on as if its prompt had
// been closed.
void runDial(const DialRequest &request, DialView &view, std::chrono::milliseconds timeBudget = DialTimeBudget);

} // namespace dial
