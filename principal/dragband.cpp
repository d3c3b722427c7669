// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/dragband.h"

#include "flat/closebutton.h"
#include "principal/modalblock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace principal {

DragBand::DragBand(QWidget &window, const QWidget &closeButton)
    : window(window)
    , closeButton(closeButton)
{
}

bool DragBand::covers(QPoint windowPoint, const QRect &closeButton, QSize windowSize)
{
    const int x = windowPoint.x();
    const int y = windowPoint.y();
    if (x < 0 || x >= windowSize.width() || y < 0 || y >= Height)
        return false;
    return !CloseButton::reaches(windowPoint - closeButton.topLeft(), closeButton.size());
}

bool DragBand::covers(QPoint windowPoint) const
{
    return covers(windowPoint, closeButton.geometry(), window.size());
}

bool DragBand::press(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton || blockedByModal(window) || !covers(event.position().toPoint()))
        return false;
    pressedAt = event.globalPosition().toPoint();
    offset.reset();
    return true;
}

bool DragBand::move(const QMouseEvent &event)
{
    if (!pressedAt && !offset)
        return false;
    if (!(event.buttons() & Qt::LeftButton)) {
        pressedAt.reset();
        offset.reset();
        return true;
    }
    const QPoint at = event.globalPosition().toPoint();
    if (pressedAt) {
        if ((at - *pressedAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        // The window manager moves the window where there is one (from where
        // the pointer is when it takes over); else the window follows the
        // pointer, held where the button went down, until the button is
        // released.
        QWindow *handle = window.windowHandle();
        const bool systemMove = handle && handle->startSystemMove();
        if (!systemMove)
            offset = *pressedAt - window.pos();
        pressedAt.reset();
    }
    if (offset)
        window.move(at - *offset);
    return true;
}

bool DragBand::release(const QMouseEvent &event)
{
    if ((!pressedAt && !offset) || event.button() != Qt::LeftButton)
        return false;
    pressedAt.reset();
    offset.reset();
    return true;
}

} // namespace principal
