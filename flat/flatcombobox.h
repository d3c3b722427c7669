// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// An editable drop-down box drawn flat. userChanged() is emitted only for
// changes the user makes (picking an entry, editing the text, moving through
// the open list with the keys), never for changes made from code such as
// setCurrentIndex().
//
// In the open list, as in a drop-down list box, the arrow keys (Up, Down,
// Home, End and the page keys) move the selection and put the entry's text
// into the box at once; an entry that the pointer merely hovers over is
// highlighted, not taken.
class QKeyEvent;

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
    // The key, pressed in the open list, that moves the selection: the entry
    // it selects is taken at once. False for other keys.
    bool moveInOpenList(const QKeyEvent &key);

    // The left button went down on the arrow and opened the list, and has
    // not come up yet.
    bool openingClick = false;
    // The entry that keys in the open list took last, while it is open.
    int takenByKeys = -1;
};
