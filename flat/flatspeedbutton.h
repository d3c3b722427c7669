// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// A flat push button with a glyph left of its caption. It never takes the
// focus; a click released outside it does nothing.
class FlatSpeedButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FlatSpeedButton(QWidget *parent = nullptr);
};
