// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace flat {

// Lets Qt build what screen readers see of the flat widgets that Qt's own
// interfaces do not cover. A widget calls it as it is made, so that it need
// not know its interface class; cheap to repeat.
void installAccessibleFactory();

} // namespace flat
