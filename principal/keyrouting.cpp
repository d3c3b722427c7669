// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/keyrouting.h"

#include "flat/flatcombobox.h"
#include "principal/modalblock.h"
#include "principal/picturemenu.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace principal {

KeyRouting::KeyRouting(QWidget &window, Form &form, const Controls &controls, PictureMenu &pictureMenu)
    : window(window)
    , form(form)
    , controls(controls)
    , pictureMenu(pictureMenu)
{
    controls.telefone.installEventFilter(this);
    controls.porta.installEventFilter(this);
    // The open list is a window of its own, where the keys go while it is up.
    controls.porta.view()->installEventFilter(this);
    qApp->installNativeEventFilter(&held);
    // A held key's repeats and its release, wherever they land: the window,
    // any of its controls, a box, the window that comes up after a box.
    qApp->installEventFilter(&held);
}

KeyRouting::~KeyRouting()
{
    qApp->removeNativeEventFilter(&held);
    qApp->removeEventFilter(&held);
}

bool KeyRouting::windowKeyPress(const QKeyEvent &key)
{
    // Qt keeps input away from a window that a modal box blocks; keys sent
    // straight to its controls must not get round that either.
    if (blockedByModal(window) || form.FormKeyDown(key) || menuKey(key))
        return true;
    const auto mods = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (controls.withoutText.contains(window.focusWidget()) && key.key() == Qt::Key_D && mods == Qt::NoModifier) {
        controls.Discar.click();
        return true;
    }
    return false;
}

bool KeyRouting::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    QWidget *telefone = &controls.telefone;
    FlatComboBox *porta = &controls.porta;
    QAbstractItemView *list = porta->view();
    // A context menu asked for with the keyboard is the picture's (see
    // menuKey()), not the text-editing menu of the number field or the port box.
    if (type == QEvent::ContextMenu && (watched == telefone || watched == porta)
        && static_cast<const QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
        return true;
    if (watched == telefone) {
        if (type == QEvent::KeyPress) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            return blockedByModal(window) || form.FormKeyDown(key) || menuKey(key) || form.telefoneKeyPress(key);
        }
    } else if (watched == porta) {
        // Its editor would take Enter first as the end of an edit, and pick
        // the entry that the text names.
        if (type == QEvent::KeyPress) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            return blockedByModal(window) || form.FormKeyDown(key) || menuKey(key);
        }
    } else if (watched == list) {
        if (type == QEvent::KeyPress && isDialAccessKey(static_cast<const QKeyEvent &>(*event))) {
            porta->hidePopup();
            controls.Discar.click();
            return true;
        }
        // Esc and Enter come to FormKeyDown as key presses: not as shortcuts
        // to the list, which would take its highlighted entry.
        if (type == QEvent::ShortcutOverride && form.isFormKey(static_cast<const QKeyEvent &>(*event))) {
            event->accept();
            return true;
        }
        if (type == QEvent::KeyPress)
            return form.FormKeyDown(static_cast<const QKeyEvent &>(*event));
    }
    return QObject::eventFilter(watched, event);
}

bool KeyRouting::menuKey(const QKeyEvent &key)
{
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool menu = (key.key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
    if (!menu)
        return false;
    // The keyboard's way to the About box.
    if (!key.isAutoRepeat())
        pictureMenu.openFromKeyboard();
    return true;
}

bool KeyRouting::isDialAccessKey(const QKeyEvent &key) const
{
    const auto mods = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return mods == Qt::AltModifier
        && QKeySequence(key.key() | Qt::AltModifier) == QKeySequence::mnemonic(controls.Discar.text());
}

} // namespace principal
