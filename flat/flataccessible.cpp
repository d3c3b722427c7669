// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/flataccessible.h"

#include "flat/accessiblefactory.h"
#include "flat/flatlistbox.h"

#include <QPointer>
#include <QWindow>

namespace flat {

namespace {

// One line of the list. Its text and state are read from the list when asked,
// so it never tells anything stale; the list's interface creates and deletes
// these as lines come and go.
class LineAccessible final : public QAccessibleInterface
{
public:
    // The list is held through a QPointer, which turns null when the list is deleted; each query
    // below checks it first, so a line still registered after its list has gone answers as invalid
    // or empty.
    LineAccessible(FlatListBox *list, int row)
        : list(list)
        , row(row)
    {
    }

    bool isValid() const override { return !list.isNull(); }
    // Lines are no objects of their own: events about them go by the interface's id.
    QObject *object() const override { return nullptr; }

    // The line lives in the native window of the list's top-level widget.
    QWindow *window() const override
    {
        return list ? list->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        // The parent is whatever interface Qt holds for the list; the factory below makes that a
        // FlatListBoxAccessible.
        return QAccessible::queryAccessibleInterface(list.data());
    }

    // A line is a leaf, so every child query answers nothing.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // A row at or past the list's count reads as empty instead of indexing out of range.
        if (!list || row >= list->count())
            return QString();
        switch (t) {
        case QAccessible::Name:
            // The name is the line's text; the description is empty without a detail, otherwise
            // the line and its detail together.
            return list->items().at(row);
        case QAccessible::Description:
            return list->itemDescription(row);
        default:
            return QString();
        }
    }

    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!list)
            return QRect();
        // rowRect takes a position among the shown rows, so the row is made relative to the top
        // row: row 5 with top 3 is shown row 2. A line scrolled out of view gets a rectangle above
        // or below the rows.
        const QRect r = list->rowRect(row - list->topRow());
        return QRect(list->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!list) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        // Only the current line is selected, and it is focused only while the list itself has the
        // focus.
        s.selected = row == list->currentRow();
        s.focused = s.selected && list->hasFocus();
        s.disabled = !list->isEnabled();
        const int top = list->topRow();
        // Rows top to top + VisibleRows - 1 are on screen; every other row is offscreen and so
        // invisible too.
        s.offscreen = row < top || row >= top + FlatListBox::VisibleRows;
        s.invisible = s.offscreen || !list->isVisible();
        return s;
    }

    // The row never changes: the list's interface removes lines from the end and adds new ones
    // after the kept ones, so each row keeps naming the same place.
    const QPointer<FlatListBox> list;
    const int row;
};

QAccessibleInterface *flatWidgetFactory(const QString &className, QObject *object)
{
    // Only FlatListBox's class name is answered, and the cast confirms the object before its
    // interface is made; null lets Qt use its other factories and its own interfaces.
    if (className == QLatin1StringView(FlatListBox::staticMetaObject.className())) {
        if (auto *list = qobject_cast<FlatListBox *>(object))
            return new FlatListBoxAccessible(list);
    }
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    // The function-local static runs the installation once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(flatWidgetFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The lines, the selection and the top row are copied here so that later signals can be compared
// with what readers were last told.
FlatListBoxAccessible::FlatListBoxAccessible(FlatListBox *list)
    : QAccessibleWidget(list, QAccessible::List)
    , lines(list->items())
    , selectedRow(list->currentRow())
    , shownTop(list->topRow())
{
    // Ids are kept in row order, so items.at(row) is always that row's interface.
    for (int row = 0; row < lines.size(); ++row)
        items.append(QAccessible::registerAccessibleInterface(new LineAccessible(list, row)));

    // The list is the context: its death ends the connections. This interface
    // may die first (at exit), so it ends them itself as well.
    connections = {
        QObject::connect(list, &FlatListBox::itemsChanged, list, [this] { linesChanged(); }),
        QObject::connect(list, &FlatListBox::currentRowChanged, list,
                         [this](int row) { currentRowChanged(row); }),
        QObject::connect(list, &FlatListBox::topRowChanged, list,
                         [this](int row) { topRowChanged(row); }),
        QObject::connect(list, &FlatListBox::itemDetailChanged, list,
                         [this](int row) { notify(row, QAccessible::DescriptionChanged); }),
    };
}

FlatListBoxAccessible::~FlatListBoxAccessible()
{
    for (const QMetaObject::Connection &c : std::as_const(connections))
        QObject::disconnect(c);
    // The line interfaces are registered with Qt and reached only by id, so they are deleted by
    // id.
    for (QAccessible::Id id : std::as_const(items))
        QAccessible::deleteAccessibleInterface(id);
}

FlatListBox *FlatListBoxAccessible::listBox() const
{
    return static_cast<FlatListBox *>(widget());
}

int FlatListBoxAccessible::childCount() const
{
    return int(items.size());
}

QAccessibleInterface *FlatListBoxAccessible::child(int index) const
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return QAccessible::accessibleInterface(items.at(index));
}

int FlatListBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *line = dynamic_cast<const LineAccessible *>(child);
    // A child belongs here only if it is a line of this very list, its row is in range and the id
    // stored for that row resolves to this same interface.
    if (!line || line->list != listBox() || line->row >= items.size()
        || QAccessible::accessibleInterface(items.at(line->row)) != child) {
        return -1;
    }
    return line->row;
}

QAccessibleInterface *FlatListBoxAccessible::childAt(int x, int y) const
{
    const FlatListBox *list = listBox();
    // lineAt gives -1 off the rows or past the last line, and child(-1) gives null.
    return child(list->lineAt(list->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface *FlatListBoxAccessible::focusChild() const
{
    const FlatListBox *list = listBox();
    if (list->hasFocus()) {
        // Only the current line can hold the focus; otherwise the widget's own answer stands.
        if (QAccessibleInterface *line = child(list->currentRow()))
            return line;
    }
    return QAccessibleWidget::focusChild();
}

void FlatListBoxAccessible::notify(int row, QAccessible::Event type) const
{
    // Callers pass rows inside items, so the event names the line's own interface.
    QAccessibleEvent event(child(row), type);
    QAccessible::updateAccessibility(&event);
}

bool FlatListBoxAccessible::rowShown(int row, int top) const
{
    return row >= top && row < top + FlatListBox::VisibleRows;
}

// The list only ever loses all its lines or gains one at the end; lines that
// stay keep their items, so a reader following the list hears only what is new.
void FlatListBoxAccessible::linesChanged()
{
    FlatListBox *list = listBox();
    const QStringList now = list->items();
    // Example: lines [a, b] becoming [a, b, c] keep 2, remove none and create row 2; after a clear
    // they keep 0 and remove both.
    qsizetype kept = 0;
    while (kept < lines.size() && kept < now.size() && lines.at(kept) == now.at(kept))
        ++kept;

    while (items.size() > kept) {
        // Lines go from the end, each one announced before its interface is deleted, while the
        // event can still name it.
        notify(int(items.size() - 1), QAccessible::ObjectDestroyed);
        QAccessible::deleteAccessibleInterface(items.takeLast());
    }
    // A selection on a removed line is forgotten, so no SelectionRemove is sent later for a line
    // that no longer exists.
    if (selectedRow >= kept)
        selectedRow = -1;

    lines = now;
    for (qsizetype row = kept; row < lines.size(); ++row) {
        items.append(QAccessible::registerAccessibleInterface(new LineAccessible(list, int(row))));
        notify(int(row), QAccessible::ObjectCreated);
    }
}

void FlatListBoxAccessible::currentRowChanged(int row)
{
    // The old line is told that it lost the selection before the new one is told that it gained
    // it; -1, or a row past the items, is only recorded.
    const int previous = selectedRow;
    selectedRow = row;
    if (previous >= 0 && previous < items.size())
        notify(previous, QAccessible::SelectionRemove);
    if (row >= 0 && row < items.size()) {
        notify(row, QAccessible::Selection);
        if (listBox()->hasFocus())
            notify(row, QAccessible::Focus);
    }
}

void FlatListBoxAccessible::topRowChanged(int top)
{
    // Each row's shown state is compared under the old and the new top, and only rows that cross
    // the edge are announced: with three visible rows, top 0 to 1 hides row 0 and shows row 3.
    for (int row = 0; row < items.size(); ++row) {
        const bool was = rowShown(row, shownTop);
        const bool is = rowShown(row, top);
        if (was != is)
            notify(row, is ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    }
    // The top is stored only after the loop, which needs the old one.
    shownTop = top;
}

} // namespace flat
