// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QMouseEvent;
class QWidget;

namespace principal {

// Only a left click gives the focus to the radio buttons and the status list.
// Qt gives a control the focus for a press of any button: for the press of
// another button the control's click focus is held back, and given back once
// that press is handled.
class ClickFocus final : public QObject
{
    Q_OBJECT
public:
    // window: the top-level window of the controls.
    ClickFocus(QWidget &window, QList<QWidget *> leftClickOnly);

    // Presses come to the window's native window before any of its controls;
    // it exists once the window is first shown. Watching it again changes
    // nothing.
    void watch(QWindow *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void holdFocusFor(const QMouseEvent &press);

    QWidget &window;
    const QList<QWidget *> leftClickOnly;
    QPointer<QWindow> watched;
    bool watching = false;
};

} // namespace principal
