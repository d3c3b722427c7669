// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/dragband.h"

#include "flat/closebutton.h"
#include "principal/modalblock.h"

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
    // The window manager moves the window where there is one; else the
    // window follows the pointer until the button is released.
    QWindow *handle = window.windowHandle();
    if (!handle || !handle->startSystemMove())
        offset = event.globalPosition().toPoint() - window.pos();
    return true;
}

bool DragBand::move(const QMouseEvent &event)
{
    if (!offset)
        return false;
    if (event.buttons() & Qt::LeftButton)
        window.move(event.globalPosition().toPoint() - *offset);
    else
        offset.reset();
    return true;
}

bool DragBand::release(const QMouseEvent &event)
{
    if (!offset || event.button() != Qt::LeftButton)
        return false;
    offset.reset();
    return true;
}

} // namespace principal
