// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/warmup.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <fontconfig/fontconfig.h>

#include <utility>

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
    if (fontConfiguration)
        FcConfigDestroy(fontConfiguration);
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

_FcConfig *WarmUp::takeFontConfiguration()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return fontsReady; });
    return std::exchange(fontConfiguration, nullptr);
}

void WarmUp::work()
{
    FcConfig *configuration = FcInitLoadConfig();
    std::unique_lock lock(mutex);
    fontConfiguration = configuration;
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
