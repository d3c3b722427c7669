// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/windowfixture.h"

#include "ui_tkuvora1.h"

FormOnly::FormOnly()
{
    Ui::Tkuvora1 ui;
    ui.setupUi(this);
}
