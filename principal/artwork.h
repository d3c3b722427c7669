// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The pictures built into the program (made by tools/artwork.cpp).
namespace artwork {

QPixmap background();

// The button glyphs, their transparent colour taken out.
QPixmap dialGlyph();
QPixmap closeGlyph();

// The main icon at each size it is drawn in.
QIcon mainIcon();

// A glyph's transparent colour is the colour of its bottom-left pixel.
QImage withTransparentColour(const QImage &glyph);

} // namespace artwork
