/*
 * Shows a QTableWidget as a grid addressed (column, row) from 0. Row 0 lives in the horizontal
 * header's items, column 0 in the vertical header's, the corner in corner_, and every other
 * address in the body item one row and one column lower. The constructor gives every slot an item,
 * so the accessors dereference without checks. Clicks and navigation keys go through askSelect,
 * and so onSelectCell, before the base class moves the current cell. Pointer moves reach
 * onMouseMove through viewportEvent.
 */
#include "widgets/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "widgets/Guard.h"

namespace vellumo {

// The headings live in the table's own headers: row 0 in the horizontal
// header, column 0 in the vertical one, so they never scroll out of view.
StringGrid::StringGrid(int colCount, int rowCount, QWidget* parent)
    : QTableWidget(rowCount - 1, colCount - 1, parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    // Tracking on the viewport too makes MouseMove reach viewportEvent with no button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // For colCount 5 the table has 4 columns and header items 0 to 3, so no header item read later
    // is null.
    for (int c = 1; c < colCount; ++c) setHorizontalHeaderItem(c - 1, new QTableWidgetItem());
    for (int r = 1; r < rowCount; ++r) setVerticalHeaderItem(r - 1, new QTableWidgetItem());
    for (int r = 1; r < rowCount; ++r)
        for (int c = 1; c < colCount; ++c) setItem(r - 1, c - 1, new QTableWidgetItem());
}

// The table is one column and one row smaller than the grid, so col may equal columnCount(): for
// colCount 5, Cells(4, 2) reads item(1, 3). An address out of range gives an empty string.
QString StringGrid::Cells(int col, int row) const {
    if (col < 0 || row < 0 || col > columnCount() || row > rowCount()) return {};
    if (col == 0 && row == 0) return corner_;
    if (row == 0) return horizontalHeaderItem(col - 1)->text();
    if (col == 0) return verticalHeaderItem(row - 1)->text();
    return item(row - 1, col - 1)->text();
}

void StringGrid::setCells(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col > columnCount() || row > rowCount()) return;
    if (col == 0 && row == 0)
        corner_ = text;
    else if (row == 0)
        horizontalHeaderItem(col - 1)->setText(text);
    else if (col == 0)
        verticalHeaderItem(row - 1)->setText(text);
    else
        item(row - 1, col - 1)->setText(text);
}

void StringGrid::setDefaultColWidth(int w) {
    horizontalHeader()->setDefaultSectionSize(w);
    verticalHeader()->setFixedWidth(w);
}

// Lowering the minimum to 1 first keeps small heights from being clamped; the header's fixed
// height makes the heading row match.
void StringGrid::setDefaultRowHeight(int h) {
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(h);
    horizontalHeader()->setFixedHeight(h);
}

void StringGrid::setRowHeight(int row, int h) {
    if (row == 0)
        horizontalHeader()->setFixedHeight(h);
    else
        QTableWidget::setRowHeight(row - 1, h);
}

void StringGrid::setRowShown(int row, bool shown) { setRowHidden(row - 1, !shown); }

QRect StringGrid::cellRect(int col, int row) const {
    QRect r = visualRect(model()->index(row - 1, col - 1));
    return r.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

// Passes grid addresses, so table column 0 becomes 1. With no handler the move is allowed. If the
// guarded call stops before its end, ok stays false and the move is refused.
bool StringGrid::askSelect(const QModelIndex& index) {
    if (!index.isValid()) return false;
    bool allow = true;
    if (onSelectCell) {
        bool ok = false;
        runGuarded([&] {
            onSelectCell(index.column() + 1, index.row() + 1, allow);
            ok = true;
        });
        if (!ok) return false;
    }
    return allow;
}

// A refused click is swallowed, so the current cell stays; clicks off the cells pass straight
// through.
void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !askSelect(index)) return;
    QTableWidget::mousePressEvent(event);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    default: QTableWidget::keyPressEvent(event); return;
    }
    // moveCursor only computes the target, so the handler is asked before anything moves; a target
    // equal to the current cell skips it.
    const QModelIndex next = moveCursor(action, event->modifiers());
    if (next.isValid() && next != currentIndex() && !askSelect(next)) return;
    QTableWidget::keyPressEvent(event);
}

bool StringGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseMove && onMouseMove) {
        // Mapped from the viewport to the widget, positions count from the headings' corner.
        const QPoint p = viewport()->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        runGuarded([&] { onMouseMove(p.x(), p.y()); });
    }
    return QTableWidget::viewportEvent(event);
}

} // namespace vellumo
