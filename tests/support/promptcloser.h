// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Watches for application-modal message boxes while a test drives the window
// and closes each one as a user would, after an optional look at the world
// (what the port has received by then, say).
class PromptCloser final : public QObject
{
    Q_OBJECT
public:
    // Nothing: the test's own look (onPrompt) closes it.
    enum class How { OkButton, ReturnKey, EscapeKey, CloseBox, Nothing };

    explicit PromptCloser(How how = How::OkButton, QObject *parent = nullptr);

    // Runs while the box is up, just before it is closed.
    void onPrompt(std::function<void()> callback) { whileUp = std::move(callback); }

    int count() const { return int(texts.size()); }
    QStringList promptTexts() const { return texts; }
    QStringList promptCaptions() const { return captions; }

private:
    void poll();

    How how;
    QTimer timer;
    std::function<void()> whileUp;
    QStringList texts;
    QStringList captions;
};
