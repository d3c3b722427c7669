// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/clickfocus.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace principal {

// Filters presses on the window's native window before any control sees them: for a press of any
// button but the left, the listed control under the pointer loses its click focus, and a queued
// call gives it back once that press has been handled.
ClickFocus::ClickFocus(QWidget &window, QList<QWidget *> leftClickOnly)
    : window(window)
    , leftClickOnly(std::move(leftClickOnly))
{
}

void ClickFocus::watch(QWindow *handle)
{
    // A second watch changes nothing, so the filter is installed only once.
    if (!handle || watching)
        return;
    watching = true;
    watched = handle;
    handle->installEventFilter(this);
}

bool ClickFocus::eventFilter(QObject *object, QEvent *event)
{
    if (object == watched && event->type() == QEvent::MouseButtonPress)
        holdFocusFor(static_cast<const QMouseEvent &>(*event));
    return QObject::eventFilter(object, event);
}

void ClickFocus::holdFocusFor(const QMouseEvent &press)
{
    if (press.button() == Qt::LeftButton)
        return;
    // Walks from the innermost widget under the pointer up through its parents, below the window
    // itself, so a press on a listed control's child counts for that control.
    for (QWidget *w = window.childAt(window.mapFromGlobal(press.globalPosition().toPoint())); w && w != &window;
         w = w->parentWidget()) {
        if (!leftClickOnly.contains(w))
            continue;
        const Qt::FocusPolicy policy = w->focusPolicy();
        // Without click focus already, there is nothing to hold back or restore.
        if (!(policy & Qt::ClickFocus))
            return;
        w->setFocusPolicy(Qt::FocusPolicy(policy & ~Qt::ClickFocus));
        QMetaObject::invokeMethod(
            w,
            [w, policy] {
                // Unless it has become another control's meanwhile.
                if (!(w->focusPolicy() & Qt::ClickFocus))
                    w->setFocusPolicy(policy);
            },
            Qt::QueuedConnection);
        return;
    }
}

} // namespace principal
