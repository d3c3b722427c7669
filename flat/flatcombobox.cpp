// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/flatcombobox.h"

#include "flat/colours.h"
#include "flat/fixedtext.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QProxyStyle>
#include <QStyledItemDelegate>

namespace {

// Entries of the open list as high as a line of the window's font.
class EntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FlatComboBox::EntryHeight);
        return size;
    }
};

// QComboBox puts its editor where its style places the edit field: this
// style places it where the box draws the field (FlatComboBox::editRect).
class EditFieldStyle final : public QProxyStyle
{
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        if (control == CC_ComboBox && sub == SC_ComboBoxEditField) {
            if (const auto *box = qobject_cast<const FlatComboBox *>(widget))
                return box->editRect();
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
};

// The box paints the field; the editor only its text.
void clearEditorBase(QLineEdit *edit)
{
    QPalette field = edit->palette();
    if (field.color(QPalette::Base) == Qt::transparent)
        return;
    field.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(field);
}

} // namespace

FlatComboBox::FlatComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The application's style, the edit field placed as above; the box's
    // own, gone with it.
    auto *fieldStyle = new EditFieldStyle;
    fieldStyle->setParent(this);
    setStyle(fieldStyle);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays as typed: no entry is completed into it.
    setCompleter(nullptr);
    setItemDelegate(new EntryDelegate(this));
    setCursor(Qt::PointingHandCursor);

    QLineEdit *edit = lineEdit();
    edit->setCursor(Qt::PointingHandCursor);
    clearEditorBase(edit);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &FlatComboBox::userChanged);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // An entry that the keys have taken already is no second change.
        if (index != takenByKeys)
            Q_EMIT userChanged();
        takenByKeys = -1;
    });

    // The open list is a window of its own: the release that ends the click
    // which opened it goes there, and the keys go to its view.
    view()->window()->installEventFilter(this);
    view()->installEventFilter(this);

    // The text and the open list, both on the fixed field colour.
    flat::useFixedTextColours(this);
    QPalette list = view()->palette();
    list.setColor(QPalette::Base, QColor(flat::look::comboBox::Color));
    view()->setPalette(list);
}

void FlatComboBox::showPopup()
{
    // The whole list shows at once, never a scroll bar.
    if (maxVisibleItems() < count())
        setMaxVisibleItems(count());
    takenByKeys = -1;
    // A style may draw the open list as one of its menus: Breeze makes the
    // list's window see-through and leaves the entries' background to that
    // window's menu colours, which with a dark scheme, and no compositor to
    // blend them, put the black entries on dark grey. Once the style has
    // had its say (polished here, before the list's window first exists),
    // the list is an opaque window with the entries on the field colour
    // above, whatever the style.
    QWidget *listWindow = view()->window();
    listWindow->ensurePolished();
    view()->ensurePolished();
    view()->viewport()->ensurePolished();
    listWindow->setAttribute(Qt::WA_TranslucentBackground, false);
    view()->viewport()->setAutoFillBackground(true);
    QComboBox::showPopup();
    update();
}

void FlatComboBox::hidePopup()
{
    openingClick = false;
    QComboBox::hidePopup();
    update();
}

bool FlatComboBox::isPopupOpen() const
{
    return view()->isVisible();
}

QRect FlatComboBox::buttonRect() const
{
    return QRect(width() - ButtonWidth, 0, ButtonWidth, height());
}

QRect FlatComboBox::editRect() const
{
    // Inside the outline and a one-pixel inner frame, left of the button.
    return QRect(2, 2, width() - ButtonWidth - 3, height() - 4);
}

bool FlatComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // QComboBox hands its editor its own palette whenever that changes.
    if (watched == lineEdit() && event->type() == QEvent::PaletteChange)
        clearEditorBase(lineEdit());
    // The release of the click that opened the list, away from its entries,
    // leaves it open; a release over an entry (pressed on the arrow, dragged
    // there) picks that entry as ever.
    if (watched == view()->window() && event->type() == QEvent::MouseButtonRelease && openingClick) {
        openingClick = false;
        return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress
        && moveInOpenList(static_cast<const QKeyEvent &>(*event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

bool FlatComboBox::moveInOpenList(const QKeyEvent &key)
{
    // Alt with Up or Down closes the list (the list's own handling).
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const int last = count() - 1;
    if (last < 0)
        return false;
    // From the entry the list shows as current: the one taken last, or the
    // one the pointer has moved to since.
    const QModelIndex shown = view()->currentIndex();
    const int from = shown.isValid() ? shown.row() : currentIndex();
    int to;
    switch (key.key()) {
    case Qt::Key_Up:
        to = from < 0 ? last : qMax(0, from - 1);
        break;
    case Qt::Key_Down:
        to = qMin(last, from + 1);
        break;
    case Qt::Key_Home:
    case Qt::Key_PageUp: // the whole list shows: a page is all of it
        to = 0;
        break;
    case Qt::Key_End:
    case Qt::Key_PageDown:
        to = last;
        break;
    default:
        return false;
    }
    const QModelIndex entry = model()->index(to, modelColumn(), rootModelIndex());
    view()->setCurrentIndex(entry);
    const bool changed = to != currentIndex() || currentText() != itemText(to);
    setCurrentIndex(to);
    takenByKeys = to;
    // The whole text is the entry's: typed text after it would be appended.
    if (lineEdit())
        lineEdit()->setText(itemText(to));
    if (changed)
        Q_EMIT userChanged();
    return true;
}

void FlatComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && buttonRect().contains(event->position().toPoint())) {
        showPopup();
        openingClick = isPopupOpen();
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void FlatComboBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(flat::look::comboBox::ColorBorder));
    p.setBrush(QColor(flat::look::comboBox::Color));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect button = buttonRect();
    p.setBrush(QColor(flat::look::comboBox::ColorArrowBackground));
    p.drawRect(button.adjusted(0, 0, -1, -1));

    // A small triangle, pointing up while the list is open.
    const QPoint c = button.center();
    const int dir = isPopupOpen() ? -1 : 1;
    const QPolygon arrow{QPoint(c.x() - 2, c.y() - dir), QPoint(c.x() + 2, c.y() - dir),
                         QPoint(c.x(), c.y() + dir)};
    p.setPen(QColor(flat::look::comboBox::ColorArrow));
    p.setBrush(QColor(flat::look::comboBox::ColorArrow));
    p.drawPolygon(arrow);
}
