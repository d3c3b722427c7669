// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/warmup.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <fontconfig/fontconfig.h>

namespace kuvora {

namespace {

WarmUp *current = nullptr;

} // namespace

WarmUp::WarmUp()
{
    current = this;
    // Runs in QApplication's constructor once it has connected to the display.
    qAddPreRoutine(&WarmUp::applicationExists);
    thread = std::thread(&WarmUp::work, this);
}

WarmUp::~WarmUp()
{
    {
        const std::lock_guard lock(mutex);
        abandoned = true;
    }
    changed.notify_all();
    thread.join();
    current = nullptr;
}

void WarmUp::applicationExists()
{
    if (!current)
        return;
    {
        const std::lock_guard lock(current->mutex);
        current->applicationReady = true;
    }
    current->changed.notify_all();
}

void WarmUp::waitForFonts()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return fontsReady; });
}

void WarmUp::work()
{
    FcInit();
    std::unique_lock lock(mutex);
    fontsReady = true;
    changed.notify_all();
    // Qt's bus wants the application object; a connection made without one
    // is warned about.
    changed.wait(lock, [this] { return applicationReady || abandoned; });
    if (abandoned)
        return;
    lock.unlock();
    // The connection stays open as Qt's default session bus. Without a
    // session bus, this is where the attempt to start one fails, off the
    // main thread.
    (void)QDBusConnection::sessionBus();
}

} // namespace kuvora
