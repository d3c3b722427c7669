// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recordingview.h"

#include <QEventLoop>
#include <QTimer>

void RecordingView::clearStatus()
{
    status.clear();
}

void RecordingView::appendStatus(const QString &line)
{
    status.append(line);
}

// Records the text and marks the prompt up before onPrompt runs, so a closePrompt during onPrompt
// counts as closed by the dial. With userCloses set, a nested event loop keeps the dial running. A
// 5 ms check ends it once the prompt is down or userCloses() says so. After PromptLimit ms it ends
// anyway, counted as a timeout.
void RecordingView::promptUser(const QString &text)
{
    prompts.append(text);
    promptUp = true;
    if (onPrompt)
        onPrompt();
    if (userCloses) {
        QEventLoop loop;
        QTimer look;
        look.callOnTimeout([&] {
            if (!promptUp || userCloses())
                loop.quit();
        });
        look.start(5);
        QTimer::singleShot(PromptLimit, &loop, [&] {
            ++promptsTimedOut;
            loop.quit();
        });
        loop.exec();
    }
    // Cleared on every way out, so a later closePrompt finds nothing up and is not counted.
    promptUp = false;
}

void RecordingView::closePrompt()
{
    // A close with no prompt up is not counted.
    if (!promptUp)
        return;
    promptUp = false;
    ++closedByDial;
}

void RecordingView::openFailed(const QString &portName, const QByteArray &device, const dial::OpenFailure &why)
{
    Q_UNUSED(portName);
    openFailures.append({device, why});
}

void RecordingView::portStalled(const QByteArray &device)
{
    stalls.append(device);
}

void RecordingView::dialNotSent(const QByteArray &device, int err)
{
    notSent.append({device, err});
}
