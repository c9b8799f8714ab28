#pragma once
// An image that shows a raster canvas. Without a picture it draws nothing;
// the first use of its canvas makes a raster of the control's own size.
#include <QWidget>
#include <functional>
#include <memory>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<RasterCanvas> canvas_;
    bool pressed_ = false;
};

} // namespace vellumo
