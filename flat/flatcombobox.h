// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// An editable drop-down box drawn flat. userChanged() is emitted only for
// changes the user makes (picking an entry, editing the text), never for
// changes made from code such as setCurrentIndex().
class FlatComboBox final : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 13;
    static constexpr int EntryHeight = 13;

    explicit FlatComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

    bool isPopupOpen() const;
    QRect buttonRect() const;
    QRect editRect() const;

Q_SIGNALS:
    void userChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeEditor();

    // The left button went down on the arrow and opened the list, and has
    // not come up yet.
    bool openingClick = false;
};
