// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/heldkey.h"

#include <QKeyEvent>

#include <algorithm>

#include <xcb/xcb.h>

namespace principal {

namespace {

// Longer than any desktop's delay before a held key starts repeating: a
// press after a longer silence is fresh, should the key's release have gone
// to another program.
constexpr quint64 LongestRepeatGap = 5000; // milliseconds of event time

// Far more than Qt reads ahead of what it hands on.
constexpr size_t RememberedPresses = 256;

} // namespace

void HeldKey::hold(const QKeyEvent &press)
{
    heldKey = press.key();
    heldScanCode.reset();
    if (press.nativeScanCode() != 0)
        heldScanCode = press.nativeScanCode();
}

bool HeldKey::belongsToHold(const QKeyEvent &event)
{
    if (!isHeld())
        return false;
    // Events made up inside the program carry no scan code.
    const bool sameKey = heldScanCode && event.nativeScanCode() != 0
        ? event.nativeScanCode() == *heldScanCode
        : event.key() == heldKey;
    if (!sameKey)
        return false;
    if (event.type() == QEvent::KeyRelease)
        return true;
    if (event.type() != QEvent::KeyPress)
        return false;
    if (isRepeat(event))
        return true;
    heldScanCode.reset();
    heldKey = 0;
    return false;
}

bool HeldKey::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && isHeld()
        && belongsToHold(static_cast<const QKeyEvent &>(*event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool HeldKey::isRepeat(const QKeyEvent &press) const
{
    if (press.isAutoRepeat())
        return true;
    // Made up inside the program, or not from X: nothing more to go by.
    if (press.nativeScanCode() == 0 || press.timestamp() == 0)
        return false;
    const auto native = std::find_if(nativePresses.rbegin(), nativePresses.rend(), [&](const NativePress &p) {
        return p.code == press.nativeScanCode() && p.time == press.timestamp();
    });
    return native != nativePresses.rend() && native->repeat;
}

bool HeldKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS: {
        const auto *press = static_cast<const xcb_key_press_event_t *>(message);
        readNativePress(press->detail, press->time);
        break;
    }
    case XCB_KEY_RELEASE: {
        const auto *release = static_cast<const xcb_key_release_event_t *>(message);
        nativeKeys[release->detail % nativeKeys.size()].releasedAt = release->time;
        break;
    }
    default:
        break;
    }
    return false;
}

void HeldKey::readNativePress(quint32 code, quint64 time)
{
    NativeKey &key = nativeKeys[code % nativeKeys.size()];
    // A press with the time of the release before it is a repeat; so is a
    // press with no release since the last one, soon after it.
    const bool repeat = key.releasedAt
        ? *key.releasedAt == time
        : key.lastPress != 0 && time >= key.lastPress && time - key.lastPress <= LongestRepeatGap;
    key.releasedAt.reset();
    key.lastPress = time;
    nativePresses.push_back({code, time, repeat});
    if (nativePresses.size() > RememberedPresses)
        nativePresses.pop_front();
}

} // namespace principal
