// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// For the next Qt: what this relies on in Qt's X platform (xcb), as Qt 6.4
// and 6.8 both do it.
// - Every event read from the X server goes to the native event filters, as
//   "xcb_generic_event_t", in the order read and before Qt handles it: also
//   the key events that Qt then drops (a release for a window that a modal
//   box blocks).
// - Qt asks the server for no detectable auto-repeat: a held key comes as a
//   release and a press of the same time. Qt flags the press as a repeat
//   only where that press was already in its queue when it handled the
//   release (Qt looks ahead for it); otherwise the flag is not set.
// - A key event's nativeScanCode() is the X key code (the event's detail)
//   and its timestamp() the X server's time of the event.
// A Qt that changes one of these trips e2e_held_enter and e2e_held_keys_*
// (the real program under Xvfb, keys held down so that the server repeats
// them). tst_heldkey does not: it hands this class made-up events. On
// Wayland none of it applies, and only Qt's flag marks a repeat.
#include "principal/heldkey.h"

#include <QKeyEvent>

#include <algorithm>

#include <xcb/xcb.h>

namespace principal {

namespace {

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
    // The server repeats a held key to Qt as a release and a press of the
    // same time (Qt asks for no detectable auto-repeat). A press with no
    // release read since the last one is no repeat: that release went to
    // another program's window as the focus moved on (the box the first
    // press closed was gone), and taking the user's next press for a repeat
    // would swallow it.
    const bool repeat = key.releasedAt && *key.releasedAt == time;
    key.releasedAt.reset();
    nativePresses.push_back({code, time, repeat});
    if (nativePresses.size() > RememberedPresses)
        nativePresses.pop_front();
}

} // namespace principal
