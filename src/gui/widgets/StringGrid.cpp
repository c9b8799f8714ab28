#include "widgets/StringGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "widgets/Guard.h"

namespace vellumo {

namespace {

// A heading row or column is as thick as it is set, whatever its texts:
// asking the base would measure the text of every section, which for a grid
// of 200 rows costs more than building the rest of the grid.
class Heading : public QHeaderView {
public:
    Heading(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}
    QSize sizeHint() const override {
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {minimumWidth(), defaultSectionSize()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {defaultSectionSize(), minimumHeight()};
        return QHeaderView::sizeHint();
    }
};

} // namespace

// The headings live in the table's own headers: row 0 in the horizontal
// header, column 0 in the vertical one, so they never scroll out of view.
// The cells get their items when first given a text: an empty cell shows and
// behaves the same without one.
StringGrid::StringGrid(int colCount, int rowCount, QWidget* parent) : QTableWidget(parent) {
    setHorizontalHeader(new Heading(Qt::Horizontal, this));
    setVerticalHeader(new Heading(Qt::Vertical, this));
    // The headings start one column wide and one row high, as
    // setDefaultColWidth and setDefaultRowHeight keep them; set before the
    // rows and columns come so that these are never measured.
    verticalHeader()->setFixedWidth(horizontalHeader()->defaultSectionSize());
    horizontalHeader()->setFixedHeight(verticalHeader()->defaultSectionSize());
    setColumnCount(colCount - 1);
    setRowCount(rowCount - 1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    // Tab leaves the grid rather than walking its cells; the corner would
    // select everything.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 1; c < colCount; ++c)
        setHorizontalHeaderItem(c - 1, new QTableWidgetItem());
    {
        // The new headings are empty: nothing to redraw or measure for each.
        const QSignalBlocker quiet(model());
        for (int r = 1; r < rowCount; ++r)
            setVerticalHeaderItem(r - 1, new QTableWidgetItem());
    }
    // Set before anyone listens, so that the first focus does not move it.
    setCurrentCell(0, 0);

    // The pointer is reported over the headings and the corner as over the
    // cells: to the user they are all one grid.
    QList<QWidget*> surfaces = {viewport(), horizontalHeader()->viewport(),
                                verticalHeader()->viewport()};
    if (auto* corner = findChild<QAbstractButton*>()) surfaces << corner;
    for (QWidget* w : surfaces) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

QString StringGrid::Cells(int col, int row) const {
    if (col < 0 || row < 0 || col > columnCount() || row > rowCount()) return {};
    if (col == 0 && row == 0) return corner_;
    if (row == 0) return horizontalHeaderItem(col - 1)->text();
    if (col == 0) return verticalHeaderItem(row - 1)->text();
    const QTableWidgetItem* cell = item(row - 1, col - 1);
    return cell ? cell->text() : QString();
}

void StringGrid::setCells(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col > columnCount() || row > rowCount()) return;
    if (col == 0 && row == 0)
        corner_ = text;
    else if (row == 0)
        horizontalHeaderItem(col - 1)->setText(text);
    else if (col == 0)
        verticalHeaderItem(row - 1)->setText(text);
    else if (QTableWidgetItem* cell = item(row - 1, col - 1))
        cell->setText(text);
    else if (!text.isEmpty())
        setItem(row - 1, col - 1, new QTableWidgetItem(text));
}

void StringGrid::setDefaultColWidth(int w) {
    horizontalHeader()->setDefaultSectionSize(w);
    verticalHeader()->setFixedWidth(w);
}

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

void StringGrid::setRowShown(int row, bool shown) {
    setRowHidden(row - 1, !shown);
}

QRect StringGrid::cellRect(int col, int row) const {
    const QRect r = visualRect(model()->index(row - 1, col - 1));
    if (!r.isValid()) return {};
    return r.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

void StringGrid::showCell(int col, int row) {
    scrollTo(model()->index(row - 1, col - 1));
}

bool StringGrid::askSelect(const QModelIndex& index) {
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

// Only the left button moves the current cell, and a press on the cell that
// is already current reports it again.
void StringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !askSelect(index)) return;
    QTableWidget::mousePressEvent(event);
}

// Dragging with the left button moves the current cell along.
void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index != currentIndex() && !askSelect(index)) return;
    }
    QTableWidget::mouseMoveEvent(event);
}

// Every keyboard move asks here, before the view makes the cell current.
QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableWidget::moveCursor(cursorAction, modifiers);
    if (next.isValid() && next != currentIndex() && !askSelect(next)) return currentIndex();
    return next;
}

// The selection is always the current cell alone: no toggling it off, no
// clearing it by pressing beside the cells.
QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

// Typing is no way to move: the grid has no type-ahead search.
void StringGrid::keyboardSearch(const QString&) {}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched->isWidgetType())
        reportPointer(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->position());
    return QTableWidget::eventFilter(watched, event);
}

void StringGrid::reportPointer(const QWidget* from, const QPointF& pos) {
    if (!onMouseMove) return;
    const QPoint p = from->mapTo(this, pos.toPoint());
    runGuarded([&] { onMouseMove(p.x(), p.y()); });
}

} // namespace vellumo
