// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace principal {

// The background picture's menu, with its one entry, the About box. The
// picture offers it only while it is attached: the pointer over the picture
// attaches it, the pointer over the number field or a change of port by the
// user detaches it. From the keyboard it opens attached or not.
class PictureMenu final
{
public:
    PictureMenu(QWidget &picture, QMenu &menu, QAction &entry);

    void attach() { attached = true; }
    void detach() { attached = false; }
    bool isAttached() const { return attached; }

    // A right-click's menu request that landed on the picture: the menu opens
    // at the pointer while attached, else nothing opens.
    void requestAt(QPoint globalPos);

    // The Menu key or Shift+F10: the menu at the middle of the picture, its
    // entry chosen as a keyboard-opened menu has it. Not over a menu already
    // up, nor for a window that is not the active one.
    void openFromKeyboard();

private:
    QWidget &picture;
    QMenu &menu;
    QAction &entry;
    bool attached = false;
};

} // namespace principal
