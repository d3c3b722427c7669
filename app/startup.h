// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;

namespace kuvora {

// The command line after the program's name, decoded from the user's locale,
// taken before Qt sees argv (Qt removes the options it knows, such as -style).
QStringList commandLineArguments(int argc, const char *const *argv);

// What "--help", "--version" or "--portas" asks to print on standard output,
// the first of them on the command line winning; nothing when none is there.
// Only these exact words count, anywhere on the command line.
std::optional<QString> informationText(const QStringList &arguments);

// Qt's own texts (the text fields' menus and the like) in Brazilian
// Portuguese whatever the user's locale, from Qt's catalogue (Debian's
// qt6-translations-l10n). False when the catalogue is not installed.
bool installQtTexts(QCoreApplication &app);

// Brings up the application and its window and runs until the window closes;
// or, for "--help", "--version" and "--portas", prints and returns at once, with no window
// and no display needed.
int run(int argc, char **argv);

} // namespace kuvora
