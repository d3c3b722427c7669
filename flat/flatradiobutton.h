// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// A radio button drawn flat. A click checks it; keys never do (Space does
// nothing, the arrow keys only move the focus along the tab order). Only the
// checked button of a group is a tab stop.
class FlatRadioButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int CircleSize = 10;
    static constexpr int DotSize = 4;
    static constexpr int CaptionGap = 4;

    explicit FlatRadioButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void updateTabStop(bool checked);
    void moveFocus(bool forward);
};
