// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace principal {

// The frame that the window manager will put round a window not yet mapped,
// asked of it on X (_NET_REQUEST_FRAME_EXTENTS, answered in the window's
// _NET_FRAME_EXTENTS) where it says it answers that. Nothing elsewhere, or
// when no answer comes in a short while.
std::optional<QMargins> frameToCome(QWindow &window);

} // namespace principal
