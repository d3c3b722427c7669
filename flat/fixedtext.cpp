// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/fixedtext.h"

#include "flat/colours.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace flat {

namespace {

// The contrast that WCAG asks of ordinary text (level AA).
constexpr double ReadableContrast = 4.5;

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

QColor readableOn(const QColor &fill, const QColor &preferred)
{
    if (contrastRatio(preferred, fill) >= ReadableContrast)
        return preferred;
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(black, fill) >= contrastRatio(white, fill) ? black : white;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void useFixedTextColours(QPalette &palette)
{
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(group, role, QColor(look::TextColor));
        palette.setColor(group, QPalette::HighlightedText,
                         readableOn(palette.color(group, QPalette::Highlight),
                                    palette.color(group, QPalette::HighlightedText)));
    }
}

void useFixedTextColours(QWidget *widget)
{
    QPalette palette = widget->palette();
    useFixedTextColours(palette);
    widget->setPalette(palette);
}

} // namespace flat
