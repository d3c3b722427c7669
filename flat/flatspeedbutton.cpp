// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/flatspeedbutton.h"

#include "flat/bevel.h"
#include "flat/colours.h"
#include "flat/fixedtext.h"
#include "flat/hot.h"

#include <QEvent>
#include <QPainter>

namespace {

// The space on each side of the content. sizeHint adds it twice in each direction.
constexpr int Padding = 4;
} // namespace

FlatSpeedButton::FlatSpeedButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // NoFocus keeps even a click from taking the focus.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    flat::useFixedTextColours(this);
}

QSize FlatSpeedButton::contentSize() const
{
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    if (icon().isNull())
        return caption;
    const QSize glyph = iconSize();
    // The gap is there only when both a glyph and a caption are. A 16x16 glyph with a 30x13
    // caption gives 50x16, and sizeHint then gives 58x24.
    const int gap = text().isEmpty() ? 0 : GlyphSpacing;
    return QSize(glyph.width() + gap + caption.width(), qMax(glyph.height(), caption.height()));
}

QSize FlatSpeedButton::sizeHint() const
{
    return contentSize() + QSize(2 * Padding, 2 * Padding);
}

void FlatSpeedButton::changeEvent(QEvent *event)
{
    // The hot look depends on the window being active, so activation changes need a repaint.
    if (event->type() == QEvent::ActivationChange)
        update();
    QAbstractButton::changeEvent(event);
}

void FlatSpeedButton::paintEvent(QPaintEvent *)
{
    namespace colour = flat::look::speedButton;
    QPainter p(this);
    const bool pressed = isDown();

    if (pressed) {
        p.fillRect(rect(), QColor(colour::ColorDown));
        // The pressed and hot states pass the same two bevel colours in opposite orders.
        flat::drawBevel(p, rect(), QColor(colour::ColorShadow), QColor(colour::ColorHighLight));
    } else if (flat::isHot(*this)) {
        p.fillRect(rect(), QColor(colour::ColorHot));
        flat::drawBevel(p, rect(), QColor(colour::ColorHighLight), QColor(colour::ColorShadow));
    } else {
        p.fillRect(rect(), QColor(colour::Color));
        p.setPen(QColor(colour::ColorBorder));
        // Shrunk by one pixel because a one-pixel outline of a rect covers one pixel beyond its
        // width and height.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    // Glyph and caption as one group, centred; pressed, it sinks by a pixel.
    const QSize content = contentSize();
    // Centres the content group. With 58x24 and 50x16 the origin is (4,4), or (5,5) while pressed.
    QPoint origin((width() - content.width()) / 2, (height() - content.height()) / 2);
    if (pressed)
        origin += QPoint(1, 1);

    int captionLeft = origin.x();
    if (!icon().isNull()) {
        const QSize glyph = iconSize();
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = icon().pixmap(glyph, devicePixelRatio(), mode);
        // Centred vertically within the content's height, which the caption may make taller than
        // the glyph.
        const QRect glyphRect(QPoint(origin.x(), origin.y() + (content.height() - glyph.height()) / 2), glyph);
        p.drawPixmap(glyphRect, pixmap);
        captionLeft += glyph.width() + GlyphSpacing;
    }
    if (!text().isEmpty()) {
        // The caption takes what remains of the content width after the glyph and its spacing.
        const QRect caption(captionLeft, origin.y(), content.width() - (captionLeft - origin.x()),
                            content.height());
        // ButtonText from the Active group when enabled and the Disabled group otherwise, so the
        // window's activation does not change the caption's colour.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
}
