// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

// A list of text lines drawn flat, three rows visible between an arrow strip
// at the top and one at the bottom. It never scrolls by itself: changing the
// lines keeps the first visible line where it was and clears the selection.
class FlatListBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 17;
    static constexpr int VisibleRows = 3;
    static constexpr int StripHeight = 11;

    explicit FlatListBox(QWidget *parent = nullptr);

    void clear();
    void addItem(const QString &line);
    QStringList items() const { return lines; }
    int count() const { return int(lines.size()); }

    int topRow() const { return top; }
    void setTopRow(int row);          // clamped to the lines there are
    bool canScrollUp() const;
    bool canScrollDown() const;

    int currentRow() const { return current; } // -1: nothing selected
    void setCurrentRow(int row);

Q_SIGNALS:
    void itemsChanged();
    void topRowChanged(int row);
    void currentRowChanged(int row);

private:
    QStringList lines;
    int top = 0;
    int current = -1;
};
