// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace principal {

// Places a top-level widget, frame included, in the middle of its screen:
// left = (screen width - width) div 2, top likewise. The main window and the
// boxes it puts up are all placed so. A window manager frames a window only
// once it is shown: call again when it has (see InformationBox). frameGuess,
// where given, is the frame expected before the window manager has put one
// round the window.
void centreOnScreen(QWidget &window, const QMargins *frameGuess = nullptr);

// The window's corner (inside its frame) that centres it, frame and all, on
// the screen's area.
QPoint centredCorner(const QRect &screen, QSize window, const QMargins &frame);

// Whether a frame's margins can be a window manager's frame round a window
// on that screen: none negative, none a good part of the screen. A manager
// that has not yet sized its frame (kwin, at 1x1) reports margins that are
// neither.
bool sensibleFrame(const QMargins &frame, QSize screen);

} // namespace principal
