/*
 * Shows a canvas made at first use and turns the mouse into callbacks: moves, clicks, and, with
 * onStroke set, drags that report the growing path and then the whole stroke. Press, move and
 * release share path_, pressed_, dragging_ and reported_, and each callback runs under runGuarded,
 * so a failure shows the error box instead of escaping the event handler.
 */
#include "widgets/Image.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/Guard.h"

namespace vellumo {

Image::Image(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

RasterCanvas& Image::Canvas() {
    // The canvas takes the widget's size only here; a later resize leaves it as it is.
    if (!canvas_) canvas_ = std::make_unique<RasterCanvas>(width(), height());
    update();
    return *canvas_;
}

QImage Image::picture() const {
    if (!canvas_) return {};
    QImage img(canvas_->width(), canvas_->height(), QImage::Format_RGB32);
    const auto& px = canvas_->pixels();
    for (int y = 0; y < canvas_->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < canvas_->width(); ++x)
            row[x] = 0xFF000000u | px[static_cast<std::size_t>(y * canvas_->width() + x)];
    }
    return img;
}

void Image::paintEvent(QPaintEvent*) {
    if (!canvas_) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture());
}

void Image::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (onMouseMove) runGuarded([&] { onMouseMove(p.x(), p.y()); });
    if (!pressed_ || !onStroke) return;
    if (path_.back() != p) path_.push_back(p);
    if (!dragging_) {
        const QPoint away = p - path_.front();
        // Squared distances avoid a root: with kDragStart 2, a move of (2,1) gives 5 > 4 and
        // starts a drag, while (2,0) gives 4 and stays a click.
        dragging_ = away.x() * away.x() + away.y() * away.y() > kDragStart * kDragStart;
    }
    if (dragging_ && reported_ < path_.size()) {
        const std::size_t from = reported_;
        // reported_ moves on before onDrag runs, so `from` marks the first point that callback has
        // not seen.
        reported_ = path_.size();
        if (onDrag) runGuarded([&] { onDrag(path_, from); });
    }
}

void Image::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    dragging_ = false;
    reported_ = 0;
    path_.assign(1, event->position().toPoint());
}

// The second press of a double-click is not a second click.
void Image::mouseDoubleClickEvent(QMouseEvent*) {
    pressed_ = false;
    dragging_ = false;
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const bool left = pressed_ && event->button() == Qt::LeftButton;
    pressed_ = false;
    if (left && dragging_) {
        dragging_ = false;
        if (path_.back() != p) path_.push_back(p);
        // The path is moved out, so onStroke gets all of it and the next press starts empty.
        const std::vector<QPoint> path = std::move(path_);
        path_.clear();
        if (onStroke) runGuarded([&] { onStroke(path); });
        return;
    }
    // A release outside the widget is no click.
    if (left && rect().contains(p) && onClick) runGuarded(onClick);
}

} // namespace vellumo
