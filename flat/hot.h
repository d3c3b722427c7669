// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace flat {

// Under the pointer while its window is the active one: only then does a
// flat control take on its look under the pointer. Such a control repaints
// on QEvent::ActivationChange.
inline bool isHot(const QWidget &w)
{
    return w.underMouse() && w.isActiveWindow();
}

} // namespace flat
