// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kuvora {

// The command line after the program's name, decoded from the user's locale.
// It is all the host's: Qt is given the program's name only.
QStringList commandLineArguments(int argc, const char *const *argv);

// What "--help", "--version" or "--portas" asks to print on standard output,
// when it is the one argument; nothing otherwise. Only these exact words
// count, and only alone: among a host's options they are ignored like any
// other argument that is no option ("/n --help" puts "--help" in the field).
std::optional<QString> informationText(const QStringList &arguments);

// The port keeper (see dial/activedial.h) installed with this executable:
// beside it in a build, in ../libexec/kuvora when installed (the path where
// it belongs when it is in neither place). Empty only when the executable
// cannot be told.
QByteArray portKeeperPath();

// The window's module (front/windowstart.h) installed with this executable,
// looked for as the keeper is. Only ever where the executable is: no
// environment variable or argument can make the program load another.
QByteArray windowModulePath();

// The program: signals, the options, "--help", "--version" and "--portas"
// printed and done with, the display checked, an auto-dial started; then the
// window's module loaded and run until the window closes. No argument
// reaches Qt.
int run(int argc, char **argv);

} // namespace kuvora
