// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// A radio button drawn flat. A click checks it; keys never do (Space does
// nothing, the arrow keys only move the focus along the tab order). Only the
// checked button of a group is a tab stop.
class FlatRadioButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FlatRadioButton(QWidget *parent = nullptr);
};
