// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/fixedtext.h"

#include "flat/colours.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace flat {

namespace {

// The contrast that WCAG asks of ordinary text (level AA).
constexpr double ReadableContrast = 4.5;

// a to the power 1/5, for a in (0, 1], by Newton's method from above; in
// place of std::pow, whose library the program would load for this alone.
double fifthRoot(double a)
{
    double root = 1.0;
    for (int i = 0; i < 100; ++i) {
        const double square = root * root;
        const double next = (4.0 * root + a / (square * square)) / 5.0;
        if (next >= root)
            break;
        root = next;
    }
    return root;
}

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        if (channel <= 0.04045)
            return channel / 12.92;
        const double t = (channel + 0.055) / 1.055; // to the power 2.4 = t² · (t²)^(1/5)
        return t * t * fifthRoot(t * t);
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
