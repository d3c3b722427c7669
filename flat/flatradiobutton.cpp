// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/flatradiobutton.h"

#include "flat/colours.h"
#include "flat/fixedtext.h"
#include "flat/hot.h"

#include <QKeyEvent>
#include <QPainter>

#include <array>
#include <string_view>

namespace {

// The circle and the dot, pixel by pixel: '#' is the outline or the dot,
// '.' the inside of the circle.
constexpr std::array<std::string_view, FlatRadioButton::CircleSize> CircleMask{
    "   ####   ",
    " ##....## ",
    " #......# ",
    "#........#",
    "#........#",
    "#........#",
    "#........#",
    " #......# ",
    " ##....## ",
    "   ####   ",
};
constexpr std::array<std::string_view, FlatRadioButton::DotSize> DotMask{
    " ## ",
    "####",
    "####",
    " ## ",
};

template<size_t Rows>
void drawMask(QPainter &p, QPoint at, const std::array<std::string_view, Rows> &mask, char which,
              const QColor &colour)
{
    for (int y = 0; y < int(Rows); ++y) {
        for (int x = 0; x < int(mask[y].size()); ++x) {
            if (mask[y][x] == which)
                p.fillRect(at.x() + x, at.y() + y, 1, 1, colour);
        }
    }
}

bool takesFocusFromArrows(const QWidget *w, const QWidget *window)
{
    // Like Tab's own walk, but a widget need not be a tab stop: clicking
    // it would focus it, so an arrow key may too.
    return w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && w->isEnabled()
        && w->isVisibleTo(window) && w->window() == window;
}

} // namespace

FlatRadioButton::FlatRadioButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // A checkable, auto-exclusive button unchecks its checked siblings under the same parent when
    // it is checked, so one button of a group stays checked.
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    flat::useFixedTextColours(this);
    // Setting the focus policy here covers the state the button starts in, since toggled only
    // fires on later changes.
    updateTabStop(isChecked());
    // After this, every check or uncheck resets the focus policy, so the checked button is the
    // group's Tab stop.
    connect(this, &QAbstractButton::toggled, this, &FlatRadioButton::updateTabStop);
}

void FlatRadioButton::updateTabStop(bool checked)
{
    // StrongFocus takes Tab and clicks; ClickFocus only clicks. takesFocusFromArrows accepts any
    // policy but NoFocus, so the arrow keys still reach unchecked buttons.
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}

QSize FlatRadioButton::sizeHint() const
{
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    // The circle, the gap and the caption side by side, 4 pixels taller than the taller of the
    // circle and the caption: a caption of 40x14 gives 54x18.
    return QSize(CircleSize + CaptionGap + caption.width(), qMax(CircleSize, caption.height()) + 4);
}

void FlatRadioButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Right and Down go forward in the focus chain, Left and Up go back. Neither changes which
        // button is checked.
        moveFocus(true);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveFocus(false);
        break;
    case Qt::Key_Space:
        // Accepting Space keeps it from QAbstractButton, whose press handling would otherwise
        // start a click.
        break; // never checks
    default:
        // Other keys are left unaccepted so they go on to the parent. The return skips the accept
        // below.
        event->ignore();
        return;
    }
    event->accept();
}

void FlatRadioButton::keyReleaseEvent(QKeyEvent *event)
{
    // QAbstractButton would click on the release of Space.
    if (event->key() == Qt::Key_Space)
        event->accept();
    else
        event->ignore();
}

void FlatRadioButton::moveFocus(bool forward)
{
    const QWidget *win = window();
    QWidget *w = this;
    // Walks the chain until it meets a widget that can take the focus. It gives up when the chain
    // ends (null) or comes back round to this button.
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return;
        if (takesFocusFromArrows(w, win)) {
            // The Tab or Backtab reason makes the arrow move look, to the widget that gets the
            // focus, like Tab navigation.
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void FlatRadioButton::focusInEvent(QFocusEvent *event)
{
    // QAbstractButton makes the focused button of a group its tab stop and
    // takes that from the others; here the checked one stays the tab stop.
    QAbstractButton::focusInEvent(event);
    // Auto-exclusivity groups the buttons that share a parent, so only the direct children of that
    // parent are set again. This runs after the base handler, so it overrides the tab stop the
    // base handler chose.
    const QWidget *group = parentWidget();
    if (!group)
        return;
    for (FlatRadioButton *button : group->findChildren<FlatRadioButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->autoExclusive())
            button->updateTabStop(button->isChecked());
    }
}

void FlatRadioButton::changeEvent(QEvent *event)
{
    // isHot depends on whether the window is active, so the hot look has to be repainted when
    // activation changes.
    if (event->type() == QEvent::ActivationChange)
        update();
    QAbstractButton::changeEvent(event);
}

void FlatRadioButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    namespace colour = flat::look::radioButton;
    p.fillRect(rect(), QColor(colour::Color));

    // The circle's inside matches the background when the button is at rest. It takes ColorDown
    // while pressed, and ColorFocused when focused or hot.
    QColor circle(colour::Color);
    if (isDown())
        circle = QColor(colour::ColorDown);
    else if (hasFocus() || flat::isHot(*this))
        circle = QColor(colour::ColorFocused);

    // Centred vertically at x 0. At a height of 18 the circle's top is at (18-10)/2 = 4.
    const QPoint ring(0, (height() - CircleSize) / 2);
    // Fill first, then outline. Mask spaces are never painted, so the background fill shows
    // through the corners.
    drawMask(p, ring, CircleMask, '.', circle);
    drawMask(p, ring, CircleMask, '#', QColor(colour::ColorBorder));
    if (isChecked()) {
        const int inset = (CircleSize - DotSize) / 2;
        // The inset is (10-4)/2 = 3, so the dot covers pixels 3 to 6 of the circle's rows and
        // columns.
        drawMask(p, ring + QPoint(inset, inset), DotMask, '#', QColor(colour::ColorDot));
    }

    // The caption starts at 10 + 4 = 14 pixels from the left.
    const QRect caption = rect().adjusted(CircleSize + CaptionGap, 0, 0, 0);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}
