// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialprocedure.h"

#include <QList>
#include <QStringList>

#include <functional>

// A dial's window, reduced to what the dial does to it. The status list starts
// as the real one does, with the line "Status".
class RecordingView final : public dial::DialView
{
public:
    struct OpenFailure
    {
        QByteArray device;
        dial::OpenFailure why;
    };

    QStringList status{QStringLiteral("Status")};
    QStringList prompts;
    QList<OpenFailure> openFailures;
    QByteArrayList stalls;
    struct NotSent
    {
        QByteArray device;
        int err = 0;
    };
    QList<NotSent> notSent;
    // Runs while the prompt is up, as the user would act then; the user
    // closes the prompt when it returns.
    std::function<void()> onPrompt;
    // Where set, the prompt stays up after onPrompt, with the event loop
    // running as in the real prompt, until the dial closes it or until
    // userCloses() says that the user does (both looked at every few
    // milliseconds), at most PromptLimit.
    std::function<bool()> userCloses;
    static constexpr int PromptLimit = 30000;
    // How many prompts the dial closed by itself, and how many stayed up
    // until PromptLimit.
    int closedByDial = 0;
    int promptsTimedOut = 0;

    void clearStatus() override;
    void appendStatus(const QString &line) override;
    void promptUser(const QString &text) override;
    void closePrompt() override;
    void openFailed(const QString &portName, const QByteArray &device, const dial::OpenFailure &why) override;
    void portStalled(const QByteArray &device) override;
    void dialNotSent(const QByteArray &device, int err) override;

private:
    bool promptUp = false;
};
