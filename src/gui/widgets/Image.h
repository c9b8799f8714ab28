#pragma once
// An image that shows a raster canvas. Without a picture it draws nothing;
// the first use of its canvas makes a raster of the control's own size.
#include <QPoint>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "raster/RasterCanvas.h"

namespace vellumo {

class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    // The canvas, made at the first use; the image repaints after the
    // running command.
    RasterCanvas& Canvas();
    // A snapshot of the picture (a null image without one).
    QImage picture() const;

    std::function<void(int x, int y)> onMouseMove;
    std::function<void()> onClick;
    // With onStroke set, the left button pressed and moved more than
    // kDragStart pixels from where it went down draws instead of clicking:
    // onDrag follows the pointer's path as it grows (the points from `from`
    // on are new), onStroke receives the whole path when the button is
    // released. A shorter move is still a click.
    static constexpr int kDragStart = 2;
    std::function<void(const std::vector<QPoint>& path, std::size_t from)> onDrag;
    std::function<void(const std::vector<QPoint>& path)> onStroke;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<RasterCanvas> canvas_;
    bool pressed_ = false;
    // The pointer's path since the press; a drag once it left the press.
    std::vector<QPoint> path_;
    std::size_t reported_ = 0;
    bool dragging_ = false;
};

} // namespace vellumo
