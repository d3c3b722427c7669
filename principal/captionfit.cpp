// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/captionfit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

namespace principal {

void fitCaptionToWidth(QLabel &label)
{
    const int needed = label.fontMetrics().horizontalAdvance(label.text());
    if (needed <= label.width())
        return;
    // Widths do not shrink evenly with the stretch: start from the proportion
    // and tighten until the caption fits.
    QFont font = label.font();
    // Stretched in the face the window already uses, not swapped for a
    // condensed face of the family: a second face costs time and memory.
    font.setStyleName(QFontInfo(font).styleName());
    for (int stretch = 100 * label.width() / needed; stretch >= 50; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(label.text()) <= label.width())
            break;
    }
    label.setFont(font);
}

} // namespace principal
