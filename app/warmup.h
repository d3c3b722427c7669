// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

struct _FcConfig;

namespace kuvora {

// What the window's first frame waits for and the display connection does
// not, brought up on a thread of its own while QApplication connects to the
// display: fontconfig's configuration, read and parsed, and then,
// as soon as the application object exists, the session bus, which Qt's
// accessibility bridge asks for at the window's first text (a bridge that
// asks while the connection is under way waits for it inside Qt).
//
// Made on the main thread just before the QApplication, one at a time.
class WarmUp final
{
public:
    WarmUp();
    ~WarmUp();
    WarmUp(const WarmUp &) = delete;
    WarmUp &operator=(const WarmUp &) = delete;

    // fontconfig's configuration (FcInitLoadConfig()'s, handed over; null
    // where it could not be read), once it is read.
    _FcConfig *takeFontConfiguration();

private:
    static void applicationExists();
    void work();

    std::mutex mutex;
    std::condition_variable changed;
    bool fontsReady = false;
    _FcConfig *fontConfiguration = nullptr;
    bool applicationReady = false;
    bool abandoned = false;
    std::thread thread;
};

} // namespace kuvora
