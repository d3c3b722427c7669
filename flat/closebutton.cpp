// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/closebutton.h"

#include "flat/bevel.h"
#include "flat/colours.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

// The glyph's area; sizeHint adds a pixel on each side for the bevel, making the button 12 by 11.
constexpr QSize GlyphSize(10, 9);
} // namespace

CloseButton::CloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setIconSize(GlyphSize);
}

bool CloseButton::reaches(QPoint pos, QSize size)
{
    // Only column 0 and row 0 are shut out: on a 12 by 11 button, x from 1 to 11 and y from 1 to
    // 10 reach it.
    return 0 < pos.x() && pos.x() < size.width() && 0 < pos.y() && pos.y() < size.height();
}

bool CloseButton::hitButton(const QPoint &pos) const
{
    return reaches(pos, size());
}

QSize CloseButton::sizeHint() const
{
    return iconSize() + QSize(2, 2);
}

void CloseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(flat::look::closeButton::Color));

    const bool pressed = isDown();
    // Held down but dragged off the button, it shows idle, not raised.
    const bool raised = !pressed && underMouse() && !(QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (pressed)
        flat::drawBevel(p, rect(), palette().color(QPalette::Dark), palette().color(QPalette::Light));
    else if (raised)
        flat::drawBevel(p, rect(), palette().color(QPalette::Light), palette().color(QPalette::Dark));

    if (icon().isNull())
        return;
    const QSize glyph = iconSize();
    // A 10 by 9 glyph in a 12 by 11 button lands at (1, 1), just inside the bevel; pressed, it
    // moves to (2, 2) so it looks pushed in.
    QPoint origin((width() - glyph.width()) / 2, (height() - glyph.height()) / 2);
    if (pressed)
        origin += QPoint(1, 1);
    // The pixmap is asked for at the widget's pixel ratio so the glyph stays sharp on scaled
    // screens.
    p.drawPixmap(QRect(origin, glyph), icon().pixmap(glyph, devicePixelRatio()));
}
