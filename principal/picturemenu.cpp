// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/picturemenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace principal {

PictureMenu::PictureMenu(QWidget &picture, QMenu &menu, QAction &entry)
    : picture(picture)
    , menu(menu)
    , entry(entry)
{
}

void PictureMenu::requestAt(QPoint globalPos)
{
    if (attached)
        menu.popup(globalPos);
}

void PictureMenu::openFromKeyboard()
{
    if (!picture.isActiveWindow() || QApplication::activePopupWidget())
        return;
    // The middle is taken in the picture's own coordinates and then mapped to the screen: a
    // 200×100 picture gives the local point (100, 50).
    menu.popup(picture.mapToGlobal(QPoint(picture.width() / 2, picture.height() / 2)));
    // Set after popup() so that the menu is up with its one entry highlighted, and Enter then
    // takes it.
    menu.setActiveAction(&entry);
}

} // namespace principal
