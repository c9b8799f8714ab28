#pragma once
// A window beside the main one that shows which begin point goes to which
// end point: both outlines enlarged, a thin line joining the points of each
// pair, the outlines as they are and as matching would make them.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

#include "frames/Preview.h"
#include "matching/Match.h"

class QLabel;

namespace vellumo {

// Three screen pixels to a frame pixel, as the frames are small.
inline constexpr int kMatchViewScale = 3;

// The preview's colours: begin as its earlier steps, end as its later ones.
inline const QColor kBeginColour = QColor::fromRgb(kEarlierColor);
inline const QColor kEndColour = QColor::fromRgb(kLaterColor);
inline const QColor kPairColour = QColor::fromRgb(kTravelLineColor);

// The frame enlarged: white, the pair lines, the begin outline drawn wide
// under the end outline, so that both show where they lie on each other.
QImage drawMatchPicture(const matching::Outline& begin, const matching::Outline& end,
                        const std::vector<matching::PointPair>& pairs);

class MatchView : public QWidget {
    Q_OBJECT
public:
    explicit MatchView(QWidget* parent = nullptr);

    // Shows the pair as given on the left and matched on the right.
    void showPair(const matching::Outline& begin, const matching::Outline& end);
    const matching::MatchResult& result() const { return result_; }

    QLabel* BeforeCaption;
    QLabel* BeforePicture;
    QLabel* AfterCaption;
    QLabel* AfterPicture;
    QLabel* Report;

private:
    matching::MatchResult result_;
};

} // namespace vellumo
