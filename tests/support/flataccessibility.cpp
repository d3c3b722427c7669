// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers see of the flat widgets, in every widget test's
// application as in the program's: its start-up installs the factory before
// the first widget is made, and so does this, as the application is built.
#include "flat/accessiblefactory.h"

#include <QCoreApplication>

namespace {

void installFlatAccessibility()
{
    flat::installAccessibleFactory();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFlatAccessibility)
