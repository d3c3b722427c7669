// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/flatedit.h"

#include "flat/colours.h"
#include "flat/fixedtext.h"
#include "flat/hot.h"

#include <QEvent>
#include <QPainter>

#include <limits>

namespace {

// The outline and the inner frame, both one pixel, lie around the text.
constexpr int TextMargin = 1;

} // namespace

FlatEdit::FlatEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setMaxLength(std::numeric_limits<int>::max());
    setAttribute(Qt::WA_Hover);
    setTextMargins(TextMargin, TextMargin, TextMargin, TextMargin);

    // The field is ours to paint; the style's panel must not cover it.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    flat::useFixedTextColours(pal);
    setPalette(pal);
}

bool FlatEdit::isLit() const
{
    return hasFocus() || flat::isHot(*this);
}

void FlatEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setPen(QColor(flat::look::edit::ColorBorder));
        p.setBrush(QColor(isLit() ? flat::look::edit::ColorFocused : flat::look::edit::ColorFlat));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QLineEdit::paintEvent(event);
}

void FlatEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        update();
    QLineEdit::changeEvent(event);
}
