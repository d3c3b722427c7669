// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recordingview.h"

void RecordingView::clearStatus()
{
    status.clear();
}

void RecordingView::appendStatus(const QString &line)
{
    status.append(line);
}

void RecordingView::promptUser(const QString &text)
{
    prompts.append(text);
    if (onPrompt)
        onPrompt();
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
