#pragma once
// The key to the colours of the preview and the match view: one line of
// coloured marks with their words, the colours taken from where the
// pictures take them.
#include <QString>

class QColor;
class QLabel;
class QWidget;

namespace vellumo {

QColor earlierColour();
QColor laterColour();
QColor movesToColour();

// "■ earlier  ■ later  — moves to", with the words given for the first two.
QLabel* colourLegend(QWidget* parent, const QString& earlier, const QString& later);

} // namespace vellumo
