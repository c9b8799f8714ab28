#pragma once
// A grid of text cells whose first row and first column are fixed headings
// that never scroll away. Cells are addressed (column, row) from 0, headings
// included; rows beyond the shown ones can be hidden yet stay reachable.
#include <QTableWidget>
#include <functional>

namespace vellumo {

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    // colCount and rowCount include the heading column and row.
    StringGrid(int colCount, int rowCount, QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);

    void setDefaultColWidth(int w);
    void setDefaultRowHeight(int h);
    void setRowHeight(int row, int h);
    void setRowShown(int row, bool shown);

    // Screen rectangle of a cell within the grid, headings included.
    QRect cellRect(int col, int row) const;

    // Before a cell becomes current: its column and row; clearing allow
    // keeps the current cell.
    std::function<void(int col, int row, bool& allow)> onSelectCell;
    // Pointer position in pixels from the grid's top-left corner.
    std::function<void(int x, int y)> onMouseMove;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool askSelect(const QModelIndex& index);
    QString corner_;
};

} // namespace vellumo
