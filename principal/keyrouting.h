// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "principal/heldkey.h"

#include <QList>
#include <QObject>

class FlatComboBox;
class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace principal {

class PictureMenu;

// Which key does what in the window, wherever the focus is:
//
// - Esc and Enter (any modifiers): the form's FormKeyDown, before the focused
//   control can act on them: the number field, the port box's editor and its
//   open list would each take them otherwise. Esc closes, Enter dials.
// - A carriage return typed into the number field some other way (Ctrl+M):
//   the form's telefoneKeyPress, one dial.
// - Alt+D, the dial button's access key: Qt's shortcut of the window, and
//   here in the open port list, a window of its own that the shortcut does
//   not reach. D alone while a radio button or the status list has the focus.
// - The Menu key and Shift+F10: the picture's menu, from anywhere; the
//   number field and the port box open no text-editing menu from the keyboard.
// - The key that started a dial or closed a box (the prompt, the About box),
//   held down: its repeats and its release are nothing, wherever they land in
//   the program (an application-wide filter; the boxes hold their closing key
//   through heldKey()).
// - While a modal box is up, no key reaches the window's handlers.
//
// Keys that none of these takes go to the focused control as usual.
class KeyRouting final : public QObject
{
    Q_OBJECT
public:
    // The form's own key handlers, which the keys above reach first.
    class Form
    {
    public:
        // Esc and Enter: true when it has served the key, which goes no further.
        virtual bool FormKeyDown(const QKeyEvent &key) = 0;
        // A key typed into the number field: true when it has served it.
        virtual bool telefoneKeyPress(const QKeyEvent &key) = 0;
        // Whether FormKeyDown serves a key, asked before it comes as a key press.
        virtual bool isFormKey(const QKeyEvent &key) const = 0;

    protected:
        ~Form() = default;
    };

    struct Controls
    {
        QWidget &telefone;
        FlatComboBox &porta;
        // The controls that take no typed text: the radio buttons and the status list.
        QList<QWidget *> withoutText;
        QAbstractButton &Discar;
    };

    KeyRouting(QWidget &window, Form &form, const Controls &controls, PictureMenu &pictureMenu);
    ~KeyRouting() override;

    // The key held down since it started the running or the last dial.
    HeldKey &heldKey() { return held; }

    // A key event that has come to the window itself, no control having
    // taken it: true when it has been served here.
    bool windowKeyPress(const QKeyEvent &key);

protected:
    // The number field, the port box and its open list: their keys before
    // the control acts on them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The Menu key and Shift+F10. True for those keys.
    bool menuKey(const QKeyEvent &key);
    bool isDialAccessKey(const QKeyEvent &key) const;

    QWidget &window;
    Form &form;
    Controls controls;
    PictureMenu &pictureMenu;
    HeldKey held;
};

} // namespace principal
