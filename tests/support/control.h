// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
