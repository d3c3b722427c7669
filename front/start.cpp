// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "front/start.h"

#include "dial/activedial.h"
#include "dial/portmap.h"
#include "front/displaycheck.h"
#include "front/library.h"
#include "front/optionscan.h"
#include "front/portdiscovery.h"
#include "front/portlisting.h"
#include "front/signalhandling.h"
#include "front/windowstart.h"
#include "front/version.h"

#include <climits>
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
// ...and where the window's own module does not load.
constexpr int NoWindowStatus = 1;

void printLine(const QString &line)
{
    std::fputs((line.toLocal8Bit() + '\n').constData(), stderr);
    std::fflush(stderr);
}

// The folder of this executable, with its slash; empty when it cannot be told.
QByteArray executableFolder()
{
    char self[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0)
        return {};
    const QByteArray executable(self, size);
    return executable.left(executable.lastIndexOf('/') + 1);
}

// name beside the executable in a build, else in ../libexec/kuvora where it
// is installed: the first that is there, usable or not, so that what fails
// with it says why.
QByteArray installedBeside(const char *name)
{
    const QByteArray dir = executableFolder();
    if (dir.isEmpty())
        return {};
    const QByteArray beside = dir + name;
    const QByteArray installed = dir + "../libexec/kuvora/" + name;
    return ::access(beside.constData(), F_OK) == 0 ? beside : installed;
}

} // namespace

QByteArray portKeeperPath()
{
    return installedBeside("kuvora-portkeeper");
}

QByteArray windowModulePath()
{
    return installedBeside("kuvora-window.so");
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

    // Before anything of the window is loaded: these must work with no
    // display at all.
    if (const auto text = informationText(arguments)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A dial's port is held by a keeper too; the ports "--portas" opens for a
    // moment, one after another, are not.
    dial::setPortKeeper(portKeeperPath());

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

    WindowStart window;
    window.argc = argc;
    window.argv = argv;
    window.start = principal::startValues(principal::scanOptions(arguments));
    // An auto-dial reaches the modem before the window's libraries are even
    // loaded, once the display QApplication is certain to use is known to
    // answer (so the prompt can show); showing the window ends that same dial
    // as it would have begun it, so nothing else differs. Where only
    // QApplication can tell, the window starts the dial once it is up.
    if (window.start.autoDial && displayAnswers(display))
        window.startedDial = dial::startDial(window.start.dialRequest());

    // Its own symbols stay its own: it needs the program's (the serial
    // layer, Qt Core), and the program needs nothing of it but its entry.
    // Bound whole as it loads, so that one from another build fails here,
    // and never closed: Qt keeps pointers into it until the program's end.
    const QByteArray modulePath = windowModulePath();
    const Library module(modulePath.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    auto *entry = module.function<WindowEntry>(WindowEntryName);
    if (!entry) {
        // A dial already under way ends as at any other end of the program.
        dial::endHeldDial();
        window.startedDial.reset();
        const QString path = QString::fromLocal8Bit(modulePath);
        if (::access(modulePath.constData(), F_OK) != 0) {
            printLine(QStringLiteral("kuvora: a janela do programa não está instalada (%1)").arg(path));
        } else {
            const QString why = module.isLoaded()
                ? QStringLiteral("%1 não tem %2").arg(path, QLatin1StringView(WindowEntryName))
                : module.errorString();
            printLine(QStringLiteral("kuvora: não foi possível carregar a janela do programa: %1").arg(why));
        }
        return NoWindowStatus;
    }
    return entry(window);
}

} // namespace kuvora
