// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// For the next Qt: the Wayland compositor going away is seen only by Qt's
// Wayland client, which says so with qWarning() in the default category,
// "The Wayland connection broke. Did the Wayland compositor die?" (or "The
// Wayland connection experienced a fatal error: ..."), and then leaves with
// _exit(), past every exit hook. The message handler below ends the held
// dial on a message that begins "The Wayland connection". Qt 6.4 and 6.8
// say the same words in the same way; since Qt 6.6, with
// QT_WAYLAND_RECONNECT set, Qt connects again instead of leaving (the dial
// is ended all the same). A Qt that changes the words, their category, or
// says nothing before it leaves trips e2e_ended_dial_wayland and
// e2e_ended_dial_wayland-quiet (the latter with every warning switched off
// by the logging rules): the keeper then gives the port back, but the modem
// has had the dial command only, without the cancel text and the hang-up.
#include "front/signalhandling.h"

#include "dial/activedial.h"

#include <QLoggingCategory>
#include <QString>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace kuvora {

namespace {

constexpr std::array EndingSignals{SIGTERM, SIGINT,  SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSYS};

int wakeUp[2] = {-1, -1};

// Only async-signal-safe calls: hands the signal to the thread below.
void onSignal(int signal)
{
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    errno = savedErrno;
}

[[noreturn]] void endBy(int signal)
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // To this thread: its default action ends the whole program.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // A default action that does not end the program cannot be among ours.
    ::_exit(128 + signal);
}

// A thread of its own, which no call that hangs on the main thread holds up.
void takeSignals()
{
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(wakeUp[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            return;
        dial::endHeldDialForGood();
        endBy(static_cast<unsigned char>(byte));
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

    // Caught, not blocked: a blocked mask and ignored signals would be
    // inherited by the programs started from here (the session bus's
    // autolaunch), which could then not be stopped; caught ones go back to
    // their default action in them. SIGPIPE is caught and does nothing.
    if (::pipe2(wakeUp, O_CLOEXEC) != 0) {
        std::fputs("kuvora: sem pipe para os sinais; eles terminam o programa na hora\n", stderr);
        return;
    }
    ::fcntl(wakeUp[1], F_SETFL, O_NONBLOCK);
    // Made before the handlers can run, and with every signal blocked, so
    // that none of them lands on it.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread(takeSignals).detach();
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    struct sigaction quiet{};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &quiet, nullptr);
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : EndingSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : EndingSignals)
        ::sigaction(signal, &action, nullptr);

    passOnMessage = qInstallMessageHandler(endDialBeforeDisplayEnds);
    passOnFilter = QLoggingCategory::installFilter(keepDefaultWarnings);
}

} // namespace kuvora
