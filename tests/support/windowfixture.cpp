// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/windowfixture.h"

#include "front/optionscan.h"
#include "ui_tkuvora1.h"

FormOnly::FormOnly()
{
    Ui::Tkuvora1 ui;
    ui.setupUi(this);
    // The start values with no option given, as the window's creation puts them in.
    const principal::StartValues start;
    ui.porta->addItems(principal::PortEntries);
    ui.porta->setCurrentIndex(start.portIndex);
    (start.tone ? ui.Tom : ui.Pulso)->setChecked(true);
}
