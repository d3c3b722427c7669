// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "principal/tkuvora1.h"

#include <QApplication>

namespace kuvora {

QStringList commandLineArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc > 0 ? argc - 1 : 0);
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int run(int argc, char **argv)
{
    const QStringList arguments = commandLineArguments(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kuvora"));
    // No display name: Qt would append it to every caption ("Informação — Kuvora").
    // The window's own title, "Kuvora", is what the task bar shows.
    QApplication::setApplicationVersion(QStringLiteral(KUVORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kuvora"));

    Tkuvora1 kuvora1(arguments);
    kuvora1.show();
    return app.exec();
}

} // namespace kuvora
