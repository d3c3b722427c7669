// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window of the widget tests, built one way for all of them:
// WindowFixture<Tkuvora1> is the window itself, from a command line;
// WindowFixture<FormOnly> is only its form on a plain widget, for the flat
// widgets where the window has them and without the window's own handling.
// Either way the controls are at hand by name, the window shows itself
// active on request, and the pointer moves and clicks the tests make on a
// window are here.
#include "front/optionscan.h"
#include "principal/tkuvora1.h"
#include "support/control.h"

#include <QApplication>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The window's form as principal/tkuvora1.ui lays it out, on a plain widget:
// every control in its place with its start texts and the form's tab order.
class FormOnly : public QWidget
{
public:
    FormOnly();
};

template<typename Window>
class WindowFixture
{
public:
    WindowFixture() = default;
    // The window as a start with these arguments makes it.
    explicit WindowFixture(const QStringList &arguments)
        : w(principal::startValues(principal::scanOptions(arguments)))
    {
    }

    Window w;
    // The controls, as the form names them: telefone, porta, Tom, Pulso,
    // Status, Discar and Sairbt.
    FlatEdit *const telefone = ::control<FlatEdit>(w, "telefone");
    FlatComboBox *const porta = ::control<FlatComboBox>(w, "porta");
    FlatRadioButton *const tom = ::control<FlatRadioButton>(w, "Tom");
    FlatRadioButton *const pulso = ::control<FlatRadioButton>(w, "Pulso");
    FlatListBox *const status = ::control<FlatListBox>(w, "Status");
    FlatSpeedButton *const discar = ::control<FlatSpeedButton>(w, "Discar");
    CloseButton *const sairbt = ::control<CloseButton>(w, "Sairbt");

    // Any child by its name; a missing one ends the run.
    template<typename T = QWidget>
    T *control(const QString &name)
    {
        return ::control<T>(w, qPrintable(name));
    }

    // Shows the window and makes it the active one; ready() waits for that.
    void showActive()
    {
        w.show();
        QApplication::setActiveWindow(&w);
    }
    bool ready() { return QTest::qWaitForWindowActive(&w); }
    bool show()
    {
        showActive();
        return ready();
    }

    QWindow *window() { return w.windowHandle(); }

    // A press in the window, the pointer carried over the screen by `travel`
    // in two steps, and a release where it ends.
    void drag(QPoint from, QPoint travel)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        const QPoint start = window()->mapToGlobal(from);
        QTest::mouseMove(window(), window()->mapFromGlobal(start + travel / 2));
        QTest::mouseMove(window(), window()->mapFromGlobal(start + travel));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, window()->mapFromGlobal(start + travel));
    }

    // Qt drops a move to where the pointer already is, and the windows of
    // successive tests share their place: come from a neighbouring point.
    void moveOver(QPoint at)
    {
        QTest::mouseMove(window(), at + QPoint(1, 0));
        QTest::mouseMove(window(), at);
    }

    // Right-click at a window point; returns whatever popup opened.
    QMenu *rightClick(QPoint at)
    {
        QTest::mouseClick(window(), Qt::RightButton, {}, at);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    // The picture's menu.
    QMenu *menu() { return control<QMenu>(QStringLiteral("PopupMenu1")); }
};
