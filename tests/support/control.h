// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The classes of the window's controls, for control<T>().
#include "flat/closebutton.h"
#include "flat/flatcombobox.h"
#include "flat/flatedit.h"
#include "flat/flatlistbox.h"
#include "flat/flatradiobutton.h"
#include "flat/flatspeedbutton.h"

#include <QLabel>
#include <QLatin1StringView>
#include <QWidget>

// A control of the window by its name; a missing one ends the test run, since
// nothing after it could mean anything.
template<typename T = QWidget>
T *control(QWidget &window, const char *name)
{
    auto *c = window.findChild<T *>(QLatin1StringView(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}
