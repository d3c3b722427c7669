// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace flat {

// Lets Qt build what screen readers see of the flat widgets that Qt's own
// interfaces do not cover. Called once at start-up, before the first flat
// widget is made, so that no widget needs to know its interface class;
// cheap to repeat.
void installAccessibleFactory();

} // namespace flat
