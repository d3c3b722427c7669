// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/displaycheck.h"
#include "app/fontlist.h"
#include "app/portlisting.h"
#include "app/signalhandling.h"
#include "app/warmup.h"
#include "dial/activedial.h"
#include "dial/dialprocedure.h"
#include "dial/portdiscovery.h"
#include "dial/portmap.h"
#include "flat/accessiblefactory.h"
#include "principal/artwork.h"
#include "principal/optionscan.h"
#include "principal/tkuvora1.h"
#include "principal/version.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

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
    // Only as the one argument: a host passes its user's text as the number,
    // and "/n --help" must dial "--help" like any other text.
    const QStringList list = principal::argumentList(arguments);
    if (list.size() != 1)
        return std::nullopt;
    const QString &argument = list.first();
    if (argument == u"--portas")
        return portListing(dial::PortMap::forThisProcess(), dial::findSerialLines());
    if (argument == u"--version")
        return QStringLiteral("Kuvora " KUVORA_VERSION "\n");
    if (argument == u"--help") {
        return QStringLiteral(
            "Uso: kuvora [OPÇÃO...]\n"
            "     kuvora tel:NÚMERO\n"
            "     kuvora --help | --version | --portas\n"
            "Disca um número de telefone por um modem Hayes numa porta serial.\n"
            "\n"
            "  /p1 ... /p4      porta COM1 ... COM4 (COMn é /dev/ttyS(n-1), ou o que\n"
            "                   kuvora/portas.conf der a ela; veja --portas)\n"
            "  /p/dev/ttyACM0   o caminho de um dispositivo serial como porta\n"
            "  /t0              discagem por pulso; /t e qualquer outro /t... é por tom\n"
            "  /n NÚMERO        o número a discar (o argumento seguinte, inteiro)\n"
            "  /a               disca logo ao iniciar\n"
            "  tel:NÚMERO       um link tel: (RFC 3966), sozinho, põe o número no campo,\n"
            "                   sem discar\n"
            "  --portas         lista as portas COM, o dispositivo de cada uma e os\n"
            "                   modems ligados, com a linha que dá um nome COM a cada um\n"
            "                   em ~/.config/kuvora/portas.conf\n"
            "  --help           mostra esta ajuda e sai\n"
            "  --version        mostra a versão e sai\n"
            "\n"
            "tel:, --portas, --help e --version valem só sozinhos. Argumentos que não são\n"
            "entendidos são ignorados.\n"
            "\n"
            "Durante a discagem, o kuvora lê o que o modem responde, para não dar por\n"
            "feito o que não foi: sem tom de discagem, linha ocupada, ninguém atendeu,\n"
            "chamada encerrada pelo modem ou comando recusado fecham o aviso e aparecem\n"
            "na lista de estado. Ao desligar, espera o OK (ou NO CARRIER) do modem; se\n"
            "não vier, manda ATH com CR (e baixa o DTR numa porta serial) e só mostra\n"
            "\"Modem Desconectado.\" se o modem confirmar. Um modem que não diz nada\n"
            "recebe só o comando de discagem, o texto de cancelamento e ATH.\n");
    }
    return std::nullopt;
}

namespace {

// What the program ends with where it cannot show its window.
constexpr int NoDisplayStatus = 2;

void printLine(const QString &line)
{
    std::fputs((line.toLocal8Bit() + '\n').constData(), stderr);
    std::fflush(stderr);
}

QString displayFailedLine(const QString &why)
{
    const QString named = QStringLiteral("DISPLAY=%1, WAYLAND_DISPLAY=%2")
                              .arg(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QStringLiteral("kuvora: não foi possível abrir a sessão gráfica (%1): %2").arg(named, why);
}

QtMessageHandler displayFailureHandler = nullptr;

void displayDidNotOpen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (displayFailureHandler)
            displayFailureHandler(type, context, message);
        return;
    }
    // A dial is never under way here unless its display answered; should one
    // be, it is ended as for any end of the program.
    dial::endHeldDial();
    printLine(displayFailedLine(message.section(u'\n', 0, 0)));
    ::_exit(NoDisplayStatus);
}

} // namespace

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
    // Then, before any other thread exists; "--portas" opens ports too.
    installSignalHandling();
    const QStringList arguments = commandLineArguments(argc, argv);

    // Before QApplication exists: these must work with no display at all.
    if (const auto text = informationText(arguments)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // With no display at all Qt would abort with a text of its own; nothing
    // has touched a port yet.
    const DisplayEnvironment display = DisplayEnvironment::current();
    if (chooseDisplay(display) == DisplayChoice::None) {
        printLine(noDisplayLine());
        return NoDisplayStatus;
    }
    // A screen the X library reads as negative crashes Qt's X plugin: said
    // here, as a display that does not open.
    if (chooseDisplay(display) == DisplayChoice::X11 && x11ScreenNegative(display.display)) {
        printLine(displayFailedLine(QStringLiteral("a tela que DISPLAY indica não existe")));
        return NoDisplayStatus;
    }

    const principal::StartValues start = principal::startValues(principal::scanOptions(arguments));
    // An auto-dial reaches the modem before Qt is even loaded, once the
    // display QApplication is certain to use is known to answer (so the
    // prompt can show); showing the window ends that same dial as it would
    // have begun it, so nothing else differs. Where only QApplication can
    // tell, the dial waits for it.
    std::optional<dial::StartedDial> earlyDial;
    if (start.autoDial && displayAnswers(display))
        earlyDial = dial::startDial(start.dialRequest());
    // Nothing may come before an auto-dial's command: a second thread at work
    // while QApplication starts takes processor time from it (measured: the
    // first byte 4 to 10 ms later on a busy machine). Once it is written, the
    // prompt is sooner up with it.
    std::optional<WarmUp> warmUp;
    if (!start.autoDial || earlyDial)
        warmUp.emplace();
    // Qt gets the program's name only: the other arguments are a host's, and
    // none of Qt's own options (-display, -platform, -qwindowgeometry,
    // -reverse, -style...) may act on its user's text. Qt's settings still
    // come from its environment variables (DISPLAY, QT_QPA_PLATFORM, ...).
    // QApplication keeps a reference to its argc: both live as long as it.
    int qtArgc = 1;
    char programName[] = "kuvora";
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    // A display that does not open ends the program here, said in one line,
    // and not by Qt's abort.
    displayFailureHandler = qInstallMessageHandler(displayDidNotOpen);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(displayFailureHandler);
    QApplication::setApplicationName(QStringLiteral("kuvora"));
    // No display name: Qt would append it to every caption ("Informação — Kuvora").
    // The window's own title, "Kuvora", is what the task bar shows.
    QApplication::setApplicationVersion(QStringLiteral(KUVORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kuvora"));

    if (start.autoDial && !earlyDial)
        earlyDial = dial::startDial(start.dialRequest());

    installQtTexts(app);
    // Every window of the program carries its icon: an auto-dial's prompt
    // comes up before the main window, and alone.
    QApplication::setWindowIcon(principal::artwork::mainIcon());

    // Before the first text: the faces of the window and of the desktop's
    // fonts (the boxes', menus' and tooltips'), not every face installed.
    QStringList families = Tkuvora1::windowFontFamilies() + QApplication::font().families();
    for (const char *desktopClass : {"QMessageBox", "QMenu", "QToolTip"})
        families += QApplication::font(desktopClass).families();
    families.removeDuplicates();
    offerOnlyFacesOf(families, warmUp ? warmUp->takeFontConfiguration() : nullptr);

    // What screen readers see of the flat widgets, before the first is made.
    flat::installAccessibleFactory();
    Tkuvora1 kuvora1(start);
    if (earlyDial)
        kuvora1.takeOverDial(std::move(*earlyDial));
    kuvora1.show();
    const int status = app.exec();
    // Its thread may still be opening the bus: done with before the application goes.
    warmUp.reset();
    return status;
}

} // namespace kuvora
