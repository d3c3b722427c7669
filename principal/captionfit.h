// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;

namespace principal {

// Makes a label's whole caption show in the label's fixed box: a face wider
// than the one the box was measured for is condensed just enough, in the
// face the label already has.
void fitCaptionToWidth(QLabel &label);

} // namespace principal
