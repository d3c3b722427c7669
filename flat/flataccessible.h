// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QMetaObject>
#include <QStringList>

class FlatListBox;

namespace flat {

// What screen readers see of a FlatListBox: a list with one list item per
// line, told about lines that come and go, the selection and scrolling.
// The other flat widgets derive from Qt's stock ones and keep Qt's own
// interfaces.
//
// Qt makes one of these the first time assistive technology asks about a
// list (see flat::installAccessibleFactory()), and deletes it with the list.
class FlatListBoxAccessible final : public QAccessibleWidget
{
public:
    explicit FlatListBoxAccessible(FlatListBox *list);

    FlatListBox *listBox() const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

protected:
    ~FlatListBoxAccessible() override;

private:
    void linesChanged();
    void currentRowChanged(int row);
    void topRowChanged(int row);
    void notify(int row, QAccessible::Event event) const;
    bool rowShown(int row, int top) const;

    // The lines as last told, each with the id of its item.
    QStringList lines;
    QList<QAccessible::Id> items;
    int selectedRow = -1;
    int shownTop = 0;
    QList<QMetaObject::Connection> connections;
};

} // namespace flat
