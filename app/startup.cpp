// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/displaycheck.h"
#include "app/fontlist.h"
#include "app/portlisting.h"
#include "app/signalhandling.h"
#include "app/warmup.h"
#include "dial/dialprocedure.h"
#include "dial/portdiscovery.h"
#include "dial/portmap.h"
#include "principal/optionscan.h"
#include "principal/tkuvora1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

#include <malloc.h>

namespace kuvora {

QStringList commandLineArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc > 0 ? argc - 1 : 0);
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

std::optional<QString> informationText(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == u"--portas")
            return portListing(dial::PortMap::forThisProcess(), dial::findSerialLines());
        if (argument == u"--version")
            return QStringLiteral("Kuvora " KUVORA_VERSION "\n");
        if (argument == u"--help") {
            return QStringLiteral(
                "Uso: kuvora [OPÇÃO...] [tel:NÚMERO]\n"
                "Disca um número de telefone por um modem Hayes numa porta serial.\n"
                "\n"
                "  /p1 ... /p4      porta COM1 ... COM4 (COMn é /dev/ttyS(n-1), ou o que\n"
                "                   kuvora/portas.conf der a ela; veja --portas)\n"
                "  /p/dev/ttyACM0   o caminho de um dispositivo serial como porta\n"
                "  /t0              discagem por pulso; /t e qualquer outro /t... é por tom\n"
                "  /n NÚMERO        o número a discar (o argumento seguinte, inteiro)\n"
                "  /a               disca logo ao iniciar\n"
                "  tel:NÚMERO       um link tel: (RFC 3966) põe o número no campo, sem discar\n"
                "  --portas         lista as portas COM, o dispositivo de cada uma e os\n"
                "                   modems ligados, com a linha que dá um nome COM a cada um\n"
                "                   em ~/.config/kuvora/portas.conf\n"
                "  --help           mostra esta ajuda e sai\n"
                "  --version        mostra a versão e sai\n"
                "\n"
                "Argumentos que não são entendidos são ignorados.\n");
        }
    }
    return std::nullopt;
}

bool installQtTexts(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int run(int argc, char **argv)
{
    // One allocation arena for every thread: Qt's event and bus threads and
    // the warm-up each had one of their own, a peak of some hundred KiB more
    // for a few small allocations.
    mallopt(M_ARENA_MAX, 1);
    const QStringList arguments = commandLineArguments(argc, argv);

    // Before QApplication exists: these must work with no display at all.
    if (const auto text = informationText(arguments)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    const StartValues start = startValues(scanOptions(arguments));
    // An auto-dial reaches the modem before Qt is even loaded, once the
    // display is known to answer (so the prompt can show); showing the window
    // ends that same dial as it would have begun it, so nothing else differs.
    // Where only QApplication can tell, the dial waits for it.
    std::optional<dial::StartedDial> earlyDial;
    if (start.autoDial && displayAnswers(arguments))
        earlyDial = dial::startDial(start.dialRequest());
    // Nothing may come before an auto-dial's command: a second thread at work
    // while QApplication starts takes processor time from it (measured: the
    // first byte 4 to 10 ms later on a busy machine). Once it is written, the
    // prompt is sooner up with it.
    std::optional<WarmUp> warmUp;
    if (!start.autoDial || earlyDial)
        warmUp.emplace();
    QApplication app(argc, argv);
    installSignalHandling();
    QApplication::setApplicationName(QStringLiteral("kuvora"));
    // No display name: Qt would append it to every caption ("Informação — Kuvora").
    // The window's own title, "Kuvora", is what the task bar shows.
    QApplication::setApplicationVersion(QStringLiteral(KUVORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kuvora"));

    if (start.autoDial && !earlyDial)
        earlyDial = dial::startDial(start.dialRequest());

    installQtTexts(app);

    // Before the first text: the faces of the window and of the desktop's
    // font (the boxes' and menus'), not every face installed.
    offerOnlyFacesOf(Tkuvora1::windowFontFamilies() + QApplication::font().families(),
                     warmUp ? warmUp->takeFontConfiguration() : nullptr);
    // One face for all that the program shows, its popups and message boxes
    // included, at the system's size: each other face would be loaded and
    // laid out in as well.
    QFont font = QApplication::font();
    font.setFamilies(Tkuvora1::windowFont().families());
    QApplication::setFont(font);

    Tkuvora1 kuvora1(arguments);
    if (earlyDial)
        kuvora1.takeOverDial(std::move(*earlyDial));
    kuvora1.show();
    const int status = app.exec();
    // Its thread may still be opening the bus: done with before the application goes.
    warmUp.reset();
    return status;
}

} // namespace kuvora
