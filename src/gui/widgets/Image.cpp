#include "widgets/Image.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/Guard.h"

namespace vellumo {

Image::Image(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

RasterCanvas& Image::Canvas() {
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
}

void Image::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

// The second press of a double-click is not a second click.
void Image::mouseDoubleClickEvent(QMouseEvent*) {
    pressed_ = false;
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && onClick) runGuarded(onClick);
}

} // namespace vellumo
