// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/centring.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace principal {

QPoint centredCorner(const QRect &screen, QSize window, const QMargins &frame)
{
    // Not QStyle::alignedRect: it halves the two sizes apart (W/2 - w/2),
    // one pixel right of (W - w) div 2 for an odd width on an even screen.
    const QSize outer = window.grownBy(frame);
    return {screen.x() + (screen.width() - outer.width()) / 2 + frame.left(),
            screen.y() + (screen.height() - outer.height()) / 2 + frame.top()};
}

bool sensibleFrame(const QMargins &frame, QSize screen)
{
    // A title bar is a few lines of text high at most: an eighth of the
    // screen is far more than any.
    const int across = screen.width() / 8;
    const int down = screen.height() / 8;
    return frame.left() >= 0 && frame.right() >= 0 && frame.top() >= 0 && frame.bottom() >= 0
        && frame.left() <= across && frame.right() <= across && frame.top() <= down && frame.bottom() <= down;
}

void centreOnScreen(QWidget &window, const QMargins *frameGuess)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Once a window manager has framed the window, the frame is what is
    // centred, its title bar included; before, the frame expected, if any.
    const QWindow *handle = window.windowHandle();
    QMargins frame = handle && window.isVisible() ? handle->frameMargins() : QMargins();
    if (frame.isNull() && frameGuess)
        frame = *frameGuess;
    if (!sensibleFrame(frame, area.size()))
        frame = QMargins();
    // The corner inside the frame: the window manager puts its frame round it.
    window.setGeometry(QRect(centredCorner(area, window.size(), frame), window.size()));
}

} // namespace principal
