// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <optional>

class QScreen;

namespace principal {

class HeldKey;

// The modal information box of the dial's prompt and of the About text:
// caption "Informação", the information icon, the text as plain text and one
// "OK", centred on its screen: Qt would centre it over its parent or the
// active window. Its parent, when it has one, is the window it belongs to
// (transient for it on X, a child of it on Wayland).
//
// heldKey, where given, is the key held down since it started the dial: its
// repeats and its release are not this box's, and close nothing. A key that
// closes the box (Enter, Esc, Space on its button) is held there in turn:
// its repeats, wherever they land once the box is gone, are that one press.
//
// The modem waits while the box is up: the box offers the window manager no
// way to put it away (a close box and nothing else), and one that does so
// all the same (minimises, maximises it) gets it back as it was.
class InformationBox final : public QMessageBox
{
    Q_OBJECT
public:
    InformationBox(const QString &text, QWidget *parent, QScreen *screen, HeldKey *heldKey = nullptr);

    // Shows the box for a window and returns once it is closed, in any way.
    // A carriage return in the text starts a new line. Before the window is
    // first shown (an auto-dial) the box belongs to no window, on the
    // window's screen. shown, where given, points to the box while it is up.
    static void showFor(QWidget &window, const QString &text, HeldKey *heldKey,
                        QPointer<InformationBox> *shown = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The keys of the box's button, which has the focus; and the box's
    // window, first shown.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ofHeldKey(QEvent *event) const;
    void putBack();
    // The key event being handed on now, should it close the box.
    void keyInHandFrom(QEvent *event);

    HeldKey *heldKey;
    std::unique_ptr<QKeyEvent> keyInHand;
    // The frame it was last centred with: the one expected, then the one
    // the window manager has put round it.
    QMargins placedWith;
    // The frame of the last box framed, expected round the next one.
    static std::optional<QMargins> lastFrame;
};

} // namespace principal
