// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace flat {

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The flat controls fill themselves with fixed light greys, so their texts
// are fixed too: black, as on the scheme the look was made for, whatever the
// user's colour scheme (a dark one would give near-white text on light grey).
// A selection keeps the scheme's colour; its text stays the scheme's where it
// reads on it, and turns black or white, whichever reads better, where not.
void useFixedTextColours(QWidget *widget);
void useFixedTextColours(QPalette &palette);

} // namespace flat
