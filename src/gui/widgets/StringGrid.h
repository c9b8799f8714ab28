#pragma once
// A grid of text cells whose first row and first column are fixed headings
// that never scroll away. Cells are addressed (column, row) from 0, headings
// included; rows beyond the shown ones can be hidden yet stay reachable.
// The user cannot type into a cell; only the program changes the texts.
#include <QTableWidget>
#include <functional>

namespace vellumo {

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    // colCount and rowCount include the heading column and row. The current
    // cell starts at (1, 1).
    StringGrid(int colCount, int rowCount, QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);

    void setDefaultColWidth(int w);
    void setDefaultRowHeight(int h);
    void setRowHeight(int row, int h);
    void setRowShown(int row, bool shown);

    // Rectangle of a cell (column and row from 1) in the grid's own
    // coordinates, as it is shown now; empty for a hidden cell.
    QRect cellRect(int col, int row) const;
    // Scrolls so that a cell (column and row from 1) is in view.
    void showCell(int col, int row);

    // Before a cell becomes current, whether by a press of the left button
    // (also on the cell that is already current), a drag onto it or a cursor
    // key: its column and row. Clearing allow keeps the current cell.
    std::function<void(int col, int row, bool& allow)> onSelectCell;
    // Pointer position in pixels from the grid's top-left corner, headings
    // included.
    std::function<void(int x, int y)> onMouseMove;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyboardSearch(const QString& search) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool askSelect(const QModelIndex& index);
    void reportPointer(const QWidget* from, const QPointF& pos);
    QString corner_;
};

} // namespace vellumo
