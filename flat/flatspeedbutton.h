// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// A flat push button with a glyph left of its caption. It never takes the
// focus; a click released outside it does nothing.
class FlatSpeedButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int GlyphSpacing = 4;

    explicit FlatSpeedButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize contentSize() const;
};
