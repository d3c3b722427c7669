// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QMouseEvent;
class QWidget;

namespace principal {

// The window's top rows, which stand in for the title bar it does not have:
// a left press there followed by a drag moves the window, except where the
// pointer reaches the close button. The move starts once the pointer has
// gone the platform's drag distance with the button down: a click that does
// not drag hands the window manager no move, which would take the next click
// for its own.
class DragBand final
{
public:
    static constexpr int Height = 21;

    // window: the frameless window it moves; closeButton: the button on the
    // band, whose place is read afresh at every press.
    DragBand(QWidget &window, const QWidget &closeButton);

    // Whether a point of a window of the given size lies in the band: rows 0
    // to 20, except where the pointer reaches the close button, which is
    // strictly inside the button's edges (its left column and top row are
    // band).
    static bool covers(QPoint windowPoint, const QRect &closeButton, QSize windowSize);
    bool covers(QPoint windowPoint) const;

    // The window's mouse events, each true when the band has taken it.
    bool press(const QMouseEvent &event);
    bool move(const QMouseEvent &event);
    bool release(const QMouseEvent &event);

private:
    QWidget &window;
    const QWidget &closeButton;
    // Where the left button went down in the band (on the screen), until
    // the drag starts or the button comes up.
    std::optional<QPoint> pressedAt;
    // Where the pointer holds the window while it follows the pointer itself
    // (no window manager to move it).
    std::optional<QPoint> offset;
};

} // namespace principal
