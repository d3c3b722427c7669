// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QtGlobal>

#include <array>
#include <deque>
#include <optional>

class QKeyEvent;

namespace principal {

// One press of a key, from the key-down that something was done for to the
// key's real release. While the key stays down the window system repeats it:
// on X as further presses, each with a release of the same time just before
// it (Qt asks the server for no detectable auto-repeat), and Qt flags them as
// auto-repeat only when it can tell. Every event of that press, repeats and
// releases alike, belongs to it until the key has really come up, wherever
// the focus has gone meanwhile.
//
// Installed as a native event filter, it reads the X server's key events
// themselves: in order, as Qt reads them, ahead of the key events that Qt
// hands on later, and also those that Qt then drops (the release that goes
// to a window a modal box blocks). Elsewhere only Qt's flag marks a repeat.
//
// Installed as an application's event filter, it swallows the events of the
// press it holds before any window or control of the program sees them.
class HeldKey final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Remembers the press that has just been served.
    void hold(const QKeyEvent &press);

    // Whether a key event is part of the press held here (to be swallowed).
    // A fresh press of the same key ends the hold and belongs to it no more.
    bool belongsToHold(const QKeyEvent &event);

    bool isHeld() const { return heldScanCode.has_value() || heldKey != 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isRepeat(const QKeyEvent &press) const;
    void readNativePress(quint32 code, quint64 time);

    std::optional<quint32> heldScanCode;
    int heldKey = 0;

    // What the X server sent for one key code last.
    struct NativeKey
    {
        std::optional<quint64> releasedAt;
    };
    std::array<NativeKey, 256> nativeKeys{};
    // The last presses read natively, each known as fresh or repeated, for
    // when Qt hands them on.
    struct NativePress
    {
        quint32 code;
        quint64 time;
        bool repeat;
    };
    std::deque<NativePress> nativePresses;
};

} // namespace principal
