// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// A one-line text field drawn flat: an outline and a plain or lit field.
class FlatEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FlatEdit(QWidget *parent = nullptr);

    // Lit while it has the focus or the pointer rests on it in the active window.
    bool isLit() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
