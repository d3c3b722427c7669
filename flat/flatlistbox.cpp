// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "flat/flatlistbox.h"

#include "flat/colours.h"
#include "flat/fixedtext.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// Rows start inside the outline and a one-pixel margin.
constexpr int RowInset = 2;
// Pixels between a row's left edge and its text; lineCutOff takes them from the room as well, so
// both agree on where the text starts.
constexpr int TextIndent = 2;
// Free pixels above and below the three rows, between them and the strips.
constexpr int RowsMargin = 4;
// As wide as the dialler's status list.
constexpr int HintWidth = 169;

// Holding the mouse on a strip scrolls like a scroll bar's arrow does.
constexpr int RepeatDelayMs = 500;
// After the first delay, a held strip scrolls once every interval (see timerEvent).
constexpr int RepeatIntervalMs = 50;

// One notch of a standard wheel in angleDelta units, eighths of a degree, and one line of
// scrolling.
constexpr int WheelStep = 120;

} // namespace

FlatListBox::FlatListBox(QWidget *parent)
    : QWidget(parent)
{
    // Focus comes only from a click, and then the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    flat::useFixedTextColours(this);
}

QSize FlatListBox::sizeHint() const
{
    // A strip at each end, the visible rows, and a margin above and below the rows.
    return QSize(HintWidth, 2 * StripHeight + VisibleRows * RowHeight + 2 * RowsMargin);
}

void FlatListBox::changeLines()
{
    // Any change of lines drops the selection, because a row number may no longer name the same
    // line. itemsChanged comes first, and currentRowChanged(-1) only if there was a selection. The
    // top row is left as it was, so it may now lie past the last line.
    const bool hadSelection = current != -1;
    current = -1;
    update();
    Q_EMIT itemsChanged();
    if (hadSelection)
        Q_EMIT currentRowChanged(-1);
}

void FlatListBox::clear()
{
    lines.clear();
    // details stays parallel to lines, one entry for each line, so both are indexed by the same
    // row.
    details.clear();
    changeLines();
}

void FlatListBox::addItem(const QString &line)
{
    lines.append(line);
    details.append(QString());
    changeLines();
}

void FlatListBox::setItemDetail(int row, const QString &detail)
{
    // Out-of-range rows and unchanged details are ignored, so itemDetailChanged fires only for a
    // real change.
    if (row < 0 || row >= count() || details.at(row) == detail)
        return;
    details[row] = detail;
    Q_EMIT itemDetailChanged(row);
}

QString FlatListBox::itemDetail(int row) const
{
    return row >= 0 && row < count() ? details.at(row) : QString();
}

QString FlatListBox::itemDescription(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    const QString &detail = details.at(row);
    return detail.isEmpty() ? QString() : lines.at(row) + QLatin1Char('\n') + detail;
}

bool FlatListBox::lineCutOff(int row) const
{
    // The room is the row width less the indent and is the same for every row; a line wider than
    // that is cut off when it is painted.
    const int room = rowRect(0).width() - TextIndent;
    return fontMetrics().horizontalAdvance(lines.at(row)) > room;
}

QString FlatListBox::itemToolTip(int row) const
{
    // A tip appears only for what the row hides, a detail or a line too wide for it; row -1 gets
    // none.
    if (row < 0 || row >= count() || (details.at(row).isEmpty() && !lineCutOff(row)))
        return QString();
    // As rich text, so that a long reason is wrapped, not drawn off the
    // screen; its blanks kept as they are in the line.
    QString html = QStringLiteral("<p style=\"white-space:pre-wrap\">") + lines.at(row).toHtmlEscaped();
    if (!details.at(row).isEmpty())
        html += QStringLiteral("<br>") + details.at(row).toHtmlEscaped();
    return html + QStringLiteral("</p>");
}

bool FlatListBox::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    // Off any line lineAt gives -1, so the tip is empty and hidden.
    const int line = lineAt(help->pos());
    const QString tip = itemToolTip(line);
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Up while the pointer stays on that line's row.
    const QRect row = rowRect(line - top);
    QToolTip::showText(help->globalPos(), tip, this, row);
    return true;
}

bool FlatListBox::canScrollUp() const
{
    return top > 0;
}

bool FlatListBox::canScrollDown() const
{
    // With fewer lines than rows, count() - VisibleRows is negative, so this is false.
    return top < count() - VisibleRows;
}

void FlatListBox::setTopRow(int row)
{
    // The top is clamped to 0 to count() - VisibleRows, and to 0 when all lines fit: 5 lines and 3
    // rows allow tops 0 to 2. An unchanged top repaints and emits nothing.
    row = qBound(0, row, qMax(0, count() - VisibleRows));
    if (row == top)
        return;
    top = row;
    update();
    Q_EMIT topRowChanged(top);
}

// One line at a time, and only towards lines there are: the first visible
// line may lie beyond the last one after the lines changed, and scrolling
// down must not then jump back up.
void FlatListBox::scrollUp()
{
    if (canScrollUp())
        setTopRow(top - 1);
}

void FlatListBox::scrollDown()
{
    if (canScrollDown())
        setTopRow(top + 1);
}

void FlatListBox::setCurrentRow(int row)
{
    // A row outside the lines becomes -1, no selection; only a real change repaints and emits.
    if (row < 0 || row >= count())
        row = -1;
    if (row == current)
        return;
    current = row;
    update();
    Q_EMIT currentRowChanged(current);
}

QRect FlatListBox::topStripRect() const
{
    return QRect(0, 0, width(), StripHeight);
}

QRect FlatListBox::bottomStripRect() const
{
    return QRect(0, height() - StripHeight, width(), StripHeight);
}

QRect FlatListBox::stripRect(Strip strip) const
{
    switch (strip) {
    case Strip::Up:
        return topStripRect();
    case Strip::Down:
        return bottomStripRect();
    case Strip::None:
        break;
    }
    return QRect();
}

QRect FlatListBox::rowRect(int visibleRow) const
{
    // The rows are centred between the strips: the height left over is split evenly above and
    // below them. At sizeHint height this puts the rows RowsMargin below the top strip.
    const int rowsTop = StripHeight + (height() - 2 * StripHeight - VisibleRows * RowHeight) / 2;
    return QRect(RowInset, rowsTop + visibleRow * RowHeight, width() - 2 * RowInset, RowHeight);
}

int FlatListBox::lineAt(const QPoint &pos) const
{
    // Only the shown rows are tested. A strip, a margin or a row past the last line gives -1.
    for (int row = 0; row < VisibleRows; ++row) {
        if (rowRect(row).contains(pos)) {
            const int line = top + row;
            return line < count() ? line : -1;
        }
    }
    return -1;
}

void FlatListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (topStripRect().contains(pos))
        heldStrip = Strip::Up;
    else if (bottomStripRect().contains(pos))
        heldStrip = Strip::Down;

    // A press on a strip scrolls at once, and the repeats start after the longer delay.
    if (heldStrip != Strip::None) {
        // mouseMoveEvent clears this when the pointer leaves the strip, which pauses the scrolling
        // without stopping the timer.
        pointerOnHeldStrip = true;
        scrollFromStrip();
        repeatTimer.start(RepeatDelayMs, this);
        return;
    }
    const int line = lineAt(pos);
    // A press on a line selects it; a press anywhere else keeps the selection.
    if (line >= 0)
        setCurrentRow(line);
}

void FlatListBox::mouseMoveEvent(QMouseEvent *event)
{
    // Moving back onto the held strip resumes the scrolling.
    if (heldStrip != Strip::None)
        pointerOnHeldStrip = stripRect(heldStrip).contains(event->position().toPoint());
}

void FlatListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A release anywhere ends the hold and its repeats.
        heldStrip = Strip::None;
        repeatTimer.stop();
    }
}

void FlatListBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != repeatTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Each tick restarts the timer at the shorter interval; the ticks go on while the pointer is
    // off the strip and only the scrolling is skipped.
    repeatTimer.start(RepeatIntervalMs, this);
    if (pointerOnHeldStrip)
        scrollFromStrip();
}

void FlatListBox::scrollFromStrip()
{
    if (heldStrip == Strip::Up)
        scrollUp();
    else if (heldStrip == Strip::Down)
        scrollDown();
}

void FlatListBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        // Up and Down move the view one line and leave the selection alone; other keys go to
        // QWidget.
        scrollUp();
        break;
    case Qt::Key_Down:
        scrollDown();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void FlatListBox::wheelEvent(QWheelEvent *event)
{
    // Fine-grained wheels and touchpads send parts of a step; collect them.
    wheelDelta += event->angleDelta().y();
    // Positive deltas scroll up one line for each full step, and the remainder is kept: three
    // events of 40 scroll one line, on the third.
    while (wheelDelta >= WheelStep) {
        wheelDelta -= WheelStep;
        scrollUp();
    }
    while (wheelDelta <= -WheelStep) {
        wheelDelta += WheelStep;
        scrollDown();
    }
    event->accept();
}

void FlatListBox::paintEvent(QPaintEvent *)
{
    namespace colour = flat::look::listBox;
    QPainter p(this);
    p.setPen(QColor(colour::ColorBorder));
    p.setBrush(QColor(colour::ColorItemsRect));
    // The rectangle is one pixel smaller, so the pen's right and bottom edges stay inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // The strips, each with its arrow: black when the list can scroll that
    // way, otherwise engraved grey.
    const auto drawStrip = [&p](const QRect &strip, bool up, bool active) {
        p.setPen(QColor(colour::ColorBorder));
        p.setBrush(QColor(colour::Color));
        p.drawRect(strip.adjusted(0, 0, -1, -1));

        const QPoint c = strip.center();
        const int dir = up ? -1 : 1;
        const QPolygon arrow{QPoint(c.x() - 3, c.y() - dir), QPoint(c.x() + 3, c.y() - dir),
                             QPoint(c.x(), c.y() + 2 * dir)};
        // An inactive arrow gets a light copy one pixel down and right, under the grey face, so
        // that it looks engraved.
        if (!active) {
            p.setPen(QColor(colour::ColorArrowEngravedLight));
            p.setBrush(QColor(colour::ColorArrowEngravedLight));
            p.drawPolygon(arrow.translated(1, 1));
        }
        const QColor face(active ? colour::ColorArrow : colour::ColorArrowEngraved);
        p.setPen(face);
        p.setBrush(face);
        p.drawPolygon(arrow);
    };
    drawStrip(topStripRect(), true, canScrollUp());
    drawStrip(bottomStripRect(), false, canScrollDown());

    // '&' is an ordinary character here: the lines are drawn without mnemonics.
    for (int row = 0; row < VisibleRows; ++row) {
        // Lines are drawn from the top row while they last; fewer lines than rows leave the rest
        // blank.
        const int line = top + row;
        if (line >= count())
            break;
        const QRect r = rowRect(row);
        // The current line is highlighted only when it is scrolled into view.
        if (line == current) {
            p.setPen(QColor(colour::ColorBorder));
            p.setBrush(QColor(colour::ColorItemsSelect));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        p.save();
        // The clip stops a line that is too long at its row's edge, and save/restore keep that
        // clip from reaching the next row.
        p.setClipRect(r);
        // WindowText is the fixed colour set in the constructor.
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   lines.at(line));
        p.restore();
    }
}
