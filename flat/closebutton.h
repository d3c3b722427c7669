// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// The small close button of the title band: a glyph with no caption, no edge
// while idle. It never takes the focus. The pointer reaches it only strictly
// inside its left and top edge: a press on its left column or top row is
// left to the window, as part of the title band.
class CloseButton final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CloseButton(QWidget *parent = nullptr);

    // Whether a point of a button of this size, in its own coordinates,
    // reaches it.
    static bool reaches(QPoint pos, QSize size);

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;
};
