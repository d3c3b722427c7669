// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/informationbox.h"

#include "principal/centring.h"
#include "principal/frameextents.h"
#include "principal/heldkey.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace principal {

std::optional<QMargins> InformationBox::lastFrame;

namespace {

const QString Caption = QStringLiteral("Informação");

} // namespace

InformationBox::InformationBox(const QString &text, QWidget *parent, QScreen *screen, HeldKey *heldKey)
    : QMessageBox(QMessageBox::Information, Caption, text, QMessageBox::Ok, parent)
    , heldKey(heldKey)
{
    setWindowModality(Qt::ApplicationModal);
    // A title and a close box: no minimise or maximise box, no system menu
    // that would offer them.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTextFormat(Qt::PlainText);
    // Ours, like the caption: neither Qt's catalogue nor a desktop's
    // platform theme ("&OK") may change it.
    button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    if (screen)
        setScreen(screen);
    // Enter and Esc go to the button first, which answers Enter itself.
    for (QAbstractButton *b : buttons())
        b->installEventFilter(this);
}

void InformationBox::showFor(QWidget &window, const QString &text, HeldKey *heldKey, QPointer<InformationBox> *shown)
{
    // A plain-text label breaks only at "\n".
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    InformationBox box(lines, window.isVisible() ? &window : nullptr, window.screen(), heldKey);
    if (shown)
        *shown = &box;
    box.exec();
}

bool InformationBox::ofHeldKey(QEvent *event) const
{
    const QEvent::Type type = event->type();
    return heldKey && (type == QEvent::KeyPress || type == QEvent::KeyRelease)
        && heldKey->belongsToHold(static_cast<const QKeyEvent &>(*event));
}

void InformationBox::keyInHandFrom(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // Once it has been handed on and anything it set off has run, it is
        // no longer in hand.
        if (!keyInHand)
            QMetaObject::invokeMethod(this, [this] { keyInHand.reset(); }, Qt::QueuedConnection);
        keyInHand.reset(static_cast<QKeyEvent *>(event)->clone());
    } else if (type == QEvent::MouseButtonPress) {
        keyInHand.reset();
    }
}

bool InformationBox::eventFilter(QObject *watched, QEvent *event)
{
    if (ofHeldKey(event))
        return true;
    keyInHandFrom(event);
    // The window manager frames the box as it maps it; kwin first at 1x1,
    // whose margins make no sense, and some only after the first expose.
    // The box is placed again only if its frame is not the one expected.
    const QEvent::Type type = event->type();
    if (watched == windowHandle() && (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
        && windowHandle()->isExposed() && screen()) {
        const QMargins frame = windowHandle()->frameMargins();
        // Margins still none while a frame is expected: not framed yet.
        const bool framed = !frame.isNull() || placedWith.isNull();
        if (framed && frame != placedWith && sensibleFrame(frame, screen()->geometry().size())) {
            placedWith = frame;
            lastFrame = frame;
            centreOnScreen(*this);
        }
    }
    return QMessageBox::eventFilter(watched, event);
}

void InformationBox::keyPressEvent(QKeyEvent *event)
{
    // Enter held down since it started the dial is still that one press:
    // its repeats must not confirm the prompt before the handset is up.
    if (ofHeldKey(event)
        || (event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)))
        return;
    keyInHandFrom(event);
    QMessageBox::keyPressEvent(event);
}

void InformationBox::keyReleaseEvent(QKeyEvent *event)
{
    if (ofHeldKey(event))
        return;
    keyInHandFrom(event);
    QMessageBox::keyReleaseEvent(event);
}

void InformationBox::showEvent(QShowEvent *event)
{
    // The box takes its final size here.
    QMessageBox::showEvent(event);
    // Placed before it is mapped, with the frame that the last box had or,
    // for the first, the one the window manager says it will put round it.
    if (!lastFrame && windowHandle())
        lastFrame = frameToCome(*windowHandle());
    placedWith = lastFrame.value_or(QMargins());
    centreOnScreen(*this, &placedWith);
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
}

void InformationBox::changeEvent(QEvent *event)
{
    QMessageBox::changeEvent(event);
    constexpr Qt::WindowStates PutAway = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & PutAway))
        // Once the window manager has done with its change.
        QMetaObject::invokeMethod(this, &InformationBox::putBack, Qt::QueuedConnection);
}

void InformationBox::putBack()
{
    if (!isVisible())
        return;
    setWindowState(Qt::WindowNoState);
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
}

void InformationBox::hideEvent(QHideEvent *event)
{
    // Closed by a key: the rest of that press, its repeats and its release,
    // must not act on the window (a dial, a close) or on anything else.
    if (heldKey && keyInHand)
        heldKey->hold(*keyInHand);
    keyInHand.reset();
    QMessageBox::hideEvent(event);
}

} // namespace principal
