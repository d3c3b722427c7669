// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace principal {

// Places a top-level widget, frame included, in the middle of its screen:
// left = (screen width - width) div 2, top likewise. The main window and the
// boxes it puts up are all placed so. A window manager frames a window only
// once it is shown: call again when it has (see InformationBox).
void centreOnScreen(QWidget &window);

} // namespace principal
