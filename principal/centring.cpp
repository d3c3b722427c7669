// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/centring.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace principal {

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    // Once a window manager has framed the window, the frame is what is
    // centred, its title bar included; before, there is only the window.
    const QWindow *handle = window.windowHandle();
    const QMargins frame = handle && window.isVisible() ? handle->frameMargins() : QMargins();
    // Not QStyle::alignedRect: it halves the two sizes apart (W/2 - w/2),
    // one pixel right of (W - w) div 2 for an odd width on an even screen.
    const QRect area = screen->geometry();
    const QSize outer = window.size().grownBy(frame);
    const QPoint corner(area.x() + (area.width() - outer.width()) / 2,
                        area.y() + (area.height() - outer.height()) / 2);
    if (frame.isNull())
        window.move(corner);
    else
        window.windowHandle()->setFramePosition(corner);
}

} // namespace principal
