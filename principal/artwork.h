// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The pictures built into the program (drawn by tools/drawartwork.cpp).
namespace principal::artwork {

// Each picture comes drawn for two densities: name.png and, with twice the
// pixels, name@2x.png. A screen whose device pixel ratio is above 1 gets the
// 2x drawing (a fractional ratio shows it scaled down), others the 1x one.

QPixmap background(qreal devicePixelRatio = 1);

// The button glyphs, their transparent colour taken out.
// The dial glyph's size as it shows, whatever the density it is drawn for.
inline constexpr QSize DialGlyphSize{16, 16};
QPixmap dialGlyph(qreal devicePixelRatio = 1);
QPixmap closeGlyph(qreal devicePixelRatio = 1);
// The same as icons holding both drawings: a button's painting picks the one
// for its screen.
QIcon dialIcon();
QIcon closeIcon();

// The main icon at each size it is drawn in.
QIcon mainIcon();

// A glyph's transparent colour is the colour of its bottom-left pixel.
QImage withTransparentColour(const QImage &glyph);

} // namespace principal::artwork
