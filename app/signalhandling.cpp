// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/signalhandling.h"

#include "dial/activedial.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include <climits>
#include <signal.h>
#include <unistd.h>

namespace kuvora {

namespace {

constexpr std::array EndingSignals{SIGTERM, SIGINT,  SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSYS};

sigset_t endingSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndingSignals)
        sigaddset(&set, signal);
    return set;
}

[[noreturn]] void endBy(int signal)
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // To this thread, where it is the one signal not blocked: its default
    // action ends the whole program.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // A default action that does not end the program cannot be among ours.
    ::_exit(128 + signal);
}

void takeSignals()
{
    const sigset_t set = endingSet();
    for (;;) {
        int signal = 0;
        if (::sigwait(&set, &signal) != 0)
            continue;
        dial::endHeldDial();
        endBy(signal);
    }
}

// The display's ends that call no exit hook. Qt's Wayland client says that
// its connection broke (a warning) and leaves with _exit(); fatal messages
// abort. Warnings of the default category are kept coming to the handler,
// even where the logging rules switch them off (the handler then drops them
// as the rules ask), so that this one is never missed.
QtMessageHandler passOnMessage = nullptr;
QLoggingCategory::CategoryFilter passOnFilter = nullptr;
std::atomic<bool> defaultWarningsWanted{true};

bool isDefaultCategory(const char *name)
{
    return name && std::strcmp(name, "default") == 0;
}

void keepDefaultWarnings(QLoggingCategory *category)
{
    if (passOnFilter)
        passOnFilter(category);
    if (isDefaultCategory(category->categoryName())) {
        defaultWarningsWanted.store(category->isWarningEnabled());
        category->setEnabled(QtWarningMsg, true);
    }
}

void endDialBeforeDisplayEnds(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg || message.startsWith(u"The Wayland connection"))
        dial::endHeldDial();
    if (type == QtWarningMsg && (!context.category || isDefaultCategory(context.category))
        && !defaultWarningsWanted.load())
        return;
    if (passOnMessage)
        passOnMessage(type, context, message);
}

} // namespace

void installSignalHandling()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    ::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = endingSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(takeSignals).detach();

    passOnMessage = qInstallMessageHandler(endDialBeforeDisplayEnds);
    passOnFilter = QLoggingCategory::installFilter(keepDefaultWarnings);
    dial::setPortKeeper(portKeeperPath());
}

QByteArray portKeeperPath()
{
    char self[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0)
        return {};
    const QByteArray executable(self, size);
    const QByteArray dir = executable.left(executable.lastIndexOf('/') + 1);
    for (const QByteArray &candidate : {dir + "kuvora-portkeeper", dir + "../libexec/kuvora/kuvora-portkeeper"}) {
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace kuvora
