// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QStringList>
#include <QWidget>

// A list of text lines drawn flat, three rows visible between an arrow strip
// at the top and one at the bottom. It never scrolls by itself: changing the
// lines keeps the first visible line where it was and clears the selection.
class FlatListBox final : public QWidget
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

    // More about a line than the line says (for a failure, its reason): the
    // line's tooltip shows it under the line, and a screen reader gets both
    // as the line's description. Goes with the line.
    void setItemDetail(int row, const QString &detail);
    QString itemDetail(int row) const;
    // What the tooltip over a line shows: the line whole, and its detail.
    // Empty where it would say nothing that the row does not show.
    QString itemToolTip(int row) const;
    // For a line with a detail, the line whole and its detail, one under the
    // other (the tooltip's text); empty for others, whose text says it all.
    QString itemDescription(int row) const;

    int topRow() const { return top; }
    void setTopRow(int row);          // clamped to the lines there are
    bool canScrollUp() const;
    bool canScrollDown() const;

    int currentRow() const { return current; } // -1: nothing selected
    void setCurrentRow(int row);

    // Where things lie, in widget coordinates.
    QRect topStripRect() const;
    QRect bottomStripRect() const;
    QRect rowRect(int visibleRow) const;   // 0 .. VisibleRows - 1
    int lineAt(const QPoint &pos) const;   // -1 where no line shows

    QSize sizeHint() const override;

Q_SIGNALS:
    void itemsChanged();
    void itemDetailChanged(int row);
    void topRowChanged(int row);
    void currentRowChanged(int row);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    enum class Strip { None, Up, Down };

    void scrollUp();
    void scrollDown();
    void scrollFromStrip();
    QRect stripRect(Strip strip) const;
    void changeLines();

    bool lineCutOff(int row) const;

    QStringList lines;
    QStringList details; // one for each line, most of them empty
    int top = 0;
    int current = -1;

    // The strip held down with the left button, repeating while the pointer is on it.
    Strip heldStrip = Strip::None;
    bool pointerOnHeldStrip = false;
    QBasicTimer repeatTimer;
    int wheelDelta = 0;
};
