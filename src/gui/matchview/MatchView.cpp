/*
 * Draws two outlines enlarged kMatchViewScale times into images and lays them out in a window of
 * their own. showPair runs matchOutlines on the pair and keeps the result. It always draws the
 * pair as given on the left. When matched, it draws the matched outlines on the right, with the
 * report's first two lines in the captions and the rest below. When not matched, it empties the
 * right side and shows the travel figure and the reason.
 */
#include "matchview/MatchView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "frames/FrameSize.h"
#include "widgets/Legend.h"

namespace vellumo {

using namespace matching;

namespace {

// The centre of the enlarged pixel.
QPointF placed(const OutlineEntry& p) {
    // With a scale of 3, frame pixel (2, 5) lands at screen point (7.5, 16.5), the middle of its
    // 3×3 block.
    return {p.x * double(kMatchViewScale) + kMatchViewScale / 2.0,
            p.y * double(kMatchViewScale) + kMatchViewScale / 2.0};
}

void drawOutline(QPainter& painter, const Outline& outline, const QColor& colour, qreal width,
                 qreal dot) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The lines are drawn first and the dots over them, so every point shows as a square. A stroke
    // of one point draws no line but still gets its dot.
    for (const auto& stroke : outlineStrokes(outline)) {
        QPolygonF line;
        for (const OutlineEntry& p : stroke) line << placed(p);
        if (line.size() > 1) painter.drawPolyline(line);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const auto& stroke : outlineStrokes(outline))
        for (const OutlineEntry& p : stroke)
            painter.drawRect(QRectF(placed(p) - QPointF(dot / 2, dot / 2), QSizeF(dot, dot)));
    painter.setBrush(Qt::NoBrush);
}

QLabel* picture(QWidget* parent) {
    auto* l = new QLabel(parent);
    // The label is two pixels wider and taller than the image, leaving room for the one-pixel box
    // frame on each side.
    l->setFixedSize(kFrameWidth * kMatchViewScale + 2, kFrameHeight * kMatchViewScale + 2);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel* text(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QString figureOf(const MatchResult& r, std::size_t line) {
    return QString::fromStdString(r.report()[line]);
}

} // namespace

QImage drawMatchPicture(const Outline& begin, const Outline& end,
                        const std::vector<PointPair>& pairs) {
    QImage image(kFrameWidth * kMatchViewScale, kFrameHeight * kMatchViewScale,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kPairColour, 1));
    // The pair lines go under both outlines. The begin outline (width 4, dots 6) goes under the
    // end outline (width 1.5, dots 3), so where they overlap both still show.
    for (const PointPair& p : pairs) painter.drawLine(placed(p.from), placed(p.to));
    drawOutline(painter, begin, kBeginColour, 4, 6);
    drawOutline(painter, end, kEndColour, 1.5, 3);
    return image;
}

MatchView::MatchView(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("MatchView"));
    setWindowTitle(QStringLiteral("Match view"));
    BeforeCaption = text(this, "BeforeCaption");
    AfterCaption = text(this, "AfterCaption");
    BeforePicture = picture(this);
    BeforePicture->setObjectName(QStringLiteral("BeforePicture"));
    AfterPicture = picture(this);
    AfterPicture->setObjectName(QStringLiteral("AfterPicture"));
    Report = text(this, "Report");
    Report->setWordWrap(true);
    Report->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QLabel* legend =
        colourLegend(this, QStringLiteral("begin (earlier)"), QStringLiteral("end (later)"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(BeforeCaption, 0, 0);
    grid->addWidget(AfterCaption, 0, 1);
    grid->addWidget(BeforePicture, 1, 0);
    grid->addWidget(AfterPicture, 1, 1);
    grid->addWidget(legend, 2, 0, 1, 2);
    grid->addWidget(Report, 3, 0, 1, 2);
    // Only the report row takes the extra height when the window grows.
    grid->setRowStretch(3, 1);
}

void MatchView::showPair(const Outline& begin, const Outline& end) {
    // The result is kept so that result() returns the match of the last pair shown.
    result_ = matchOutlines(begin, end);
    const MatchResult& r = result_;
    BeforePicture->setPixmap(
        QPixmap::fromImage(drawMatchPicture(begin, end, correspondingPairs(begin, end))));
    if (r.matched) {
        BeforeCaption->setText(QStringLiteral("As drawn. ") + figureOf(r, 0));
        AfterCaption->setText(QStringLiteral("Matched. ") + figureOf(r, 1));
        AfterPicture->setPixmap(QPixmap::fromImage(
            drawMatchPicture(r.begin, r.end, correspondingPairs(r.begin, r.end))));
        QStringList strokes;
        for (std::size_t i = 2; i < r.report().size(); ++i) strokes << figureOf(r, i);
        Report->setText(strokes.join(QLatin1Char('\n')));
    } else {
        // The travel figure is shown with one decimal; 12.345 shows as "12.3".
        BeforeCaption->setText(QStringLiteral("As drawn. Travel before: %1")
                                   .arg(r.travelBefore, 0, 'f', 1));
        AfterCaption->setText(QStringLiteral("Cannot be matched."));
        // Clearing removes any matched picture left from an earlier pair.
        AfterPicture->clear();
        AfterPicture->setText(QString());
        Report->setText(QString::fromStdString(r.reason));
    }
}

} // namespace vellumo
