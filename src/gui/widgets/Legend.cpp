/*
 * Turns the preview's colour constants into QColors and builds a rich-text label from them, so the
 * legend's marks show the colours the pictures draw.
 */
#include "widgets/Legend.h"

#include <QColor>
#include <QLabel>

#include "frames/Preview.h"

namespace vellumo {

QColor earlierColour() {
    return QColor::fromRgb(kEarlierColor);
}

QColor laterColour() {
    return QColor::fromRgb(kLaterColor);
}

QColor movesToColour() {
    return QColor::fromRgb(kTravelLineColor);
}

QLabel* colourLegend(QWidget* parent, const QString& earlier, const QString& later) {
    auto* legend = new QLabel(parent);
    legend->setObjectName(QStringLiteral("Legend"));
    legend->setTextFormat(Qt::RichText);
    // Colours go in as QColor names, and the caller's words are HTML-escaped, because the label
    // reads rich text and a '<' in them would otherwise be markup.
    legend->setText(QStringLiteral("<span style='color:%1'>&#9632;</span> %2&nbsp;&nbsp;&nbsp;"
                                   "<span style='color:%3'>&#9632;</span> %4&nbsp;&nbsp;&nbsp;"
                                   "<span style='color:%5'>&#8212;</span> moves to")
                        .arg(earlierColour().name(), earlier.toHtmlEscaped(), laterColour().name(),
                             later.toHtmlEscaped(), movesToColour().name()));
    return legend;
}

} // namespace vellumo
