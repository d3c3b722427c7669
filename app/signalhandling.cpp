// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/signalhandling.h"

#include "dial/activedial.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kuvora {

namespace {

constexpr std::array HandledSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};

int wakeUp[2] = {-1, -1};
std::atomic<int> pendingSignal{0};

// Only async-signal-safe calls from here on down.
void endWithDefaultAction(int signal)
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // Delivered as soon as it is no longer blocked: at once here, on return
    // from the handler there.
    ::raise(signal);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

void onSignal(int signal)
{
    const int savedErrno = errno;
    // The request first, then the look at the dial: a dial that is just
    // ending then either sees the request or is seen as ended.
    int expected = 0;
    pendingSignal.compare_exchange_strong(expected, signal);
    dial::requestDialEnd();
    if (!dial::dialUnderWay()) {
        endWithDefaultAction(signal);
    } else {
        const char byte = char(signal);
        [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    }
    errno = savedErrno;
}

void endAfterDial()
{
    if (const int signal = pendingSignal.exchange(0))
        endWithDefaultAction(signal);
}

// The prompt is up: close it as the user would, so the dial goes on as after
// any close of it.
void closePrompt()
{
    char bytes[16];
    while (::read(wakeUp[0], bytes, sizeof bytes) > 0) {
    }
    if (!dial::dialUnderWay())
        return;
    QWidget *prompt = QApplication::activeModalWidget();
    if (auto *dialog = qobject_cast<QDialog *>(prompt))
        dialog->reject();
    else if (prompt)
        prompt->close();
}

QtMessageHandler passOnMessage = nullptr;

// Some ends run no exit hook: a fatal message aborts, and Qt's Wayland
// client leaves with _exit() once it has said that its connection broke.
// The held port is given back before either.
void releasePortBeforeFatalEnd(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg || message.startsWith(u"The Wayland connection broke"))
        dial::releaseHeldPort();
    if (passOnMessage)
        passOnMessage(type, context, message);
}

} // namespace

void installSignalHandling()
{
    if (wakeUp[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp) != 0) {
        qWarning("kuvora: no socket pair for signals; they end the program at once");
        return;
    }
    auto *notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, closePrompt);
    dial::setDialEndedHook(endAfterDial);
    passOnMessage = qInstallMessageHandler(releasePortBeforeFatalEnd);

    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : HandledSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : HandledSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace kuvora
