// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/fontlist.h"
#include "app/warmup.h"
#include "dial/activedial.h"
#include "dial/dialprocedure.h"
#include "flat/accessiblefactory.h"
#include "front/displaycheck.h"
#include "front/windowstart.h"
#include "principal/artwork.h"
#include "principal/tkuvora1.h"
#include "front/version.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

#include <unistd.h>

namespace kuvora {

namespace {

// What the program ends with where it cannot show its window.
constexpr int NoDisplayStatus = 2;

void printLine(const QString &line)
{
    std::fputs((line.toLocal8Bit() + '\n').constData(), stderr);
    std::fflush(stderr);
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

int runWindow(WindowStart &window)
{
    const int argc = window.argc;
    char **const argv = window.argv;
    const principal::StartValues &start = window.start;
    std::optional<dial::StartedDial> &earlyDial = window.startedDial;
    // Nothing may come before an auto-dial's command: a second thread at work
    // while QApplication starts takes processor time from it (docs/
    // performance.md has the figures). Once it is written, the prompt is
    // sooner up with it.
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
