// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QWidget>

namespace principal {

// Whether a modal box other than the window itself is up. Qt keeps input away
// from a window that such a box blocks, but events sent straight to its
// controls, or synthesised, get round that: the window's handlers ask here.
inline bool blockedByModal(const QWidget &window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != &window;
}

} // namespace principal
