// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// An editable drop-down box drawn flat. userChanged() is emitted only for
// changes the user makes (picking an entry, editing the text), never for
// changes made from code such as setCurrentIndex().
class FlatComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FlatComboBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void userChanged();
};
