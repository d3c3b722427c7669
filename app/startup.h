// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace kuvora {

// The command line after the program's name, decoded from the user's locale,
// taken before Qt sees argv (Qt removes the options it knows, such as -style).
QStringList commandLineArguments(int argc, const char *const *argv);

// Brings up the application and its window and runs until the window closes.
int run(int argc, char **argv);

} // namespace kuvora
