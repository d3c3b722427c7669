// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;

namespace kuvora {

// The command line after the program's name, decoded from the user's locale.
// It is all the host's: Qt is given the program's name only.
QStringList commandLineArguments(int argc, const char *const *argv);

// What "--help", "--version" or "--portas" asks to print on standard output,
// when it is the one argument; nothing otherwise. Only these exact words
// count, and only alone: among a host's options they are ignored like any
// other argument that is no option ("/n --help" puts "--help" in the field).
std::optional<QString> informationText(const QStringList &arguments);

// Qt's own texts (the text fields' menus and the like) in Brazilian
// Portuguese whatever the user's locale, from Qt's catalogue (Debian's
// qt6-translations-l10n). False when the catalogue is not installed.
bool installQtTexts(QCoreApplication &app);

// Brings up the application and its window and runs until the window closes;
// or, for "--help", "--version" and "--portas" alone, prints and returns at
// once, with no window and no display needed. No argument reaches Qt.
int run(int argc, char **argv);

} // namespace kuvora
