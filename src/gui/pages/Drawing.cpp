// Keys drawn by hand on the editor canvas, or brought in from a drawing
// program's SVG file: both become strokes of the editor's lines.
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "editing/Redraw.h"
#include "form/Unit1.h"
#include "import/Simplify.h"
#include "import/SvgImport.h"
#include "outline/Entry.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "outline/Strings.h"
#include "raster/RasterCanvas.h"
#include "widgets/Dialogs.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

// A point of the pointer's path as the editor takes it: limited to the
// frame, as a click is limited by the x and y fields.
drawing::Point onCanvas(const QPoint& p, const TForm1& w) {
    return {static_cast<double>(std::clamp(p.x(), 0, w.SpinEdit1->Value())),
            static_cast<double>(std::clamp(p.y(), 0, w.SpinEdit2->Value()))};
}

bool endsInPoint(const LineList& lines) {
    return lines.count() > 0 && entryX(lines.line(lines.count() - 1)) >= 0;
}

QString strokeTooLong(std::size_t needed, int room) {
    return QStringLiteral("This stroke needs %1 entries, but the outline has room for only %2 "
                          "more: it holds at most %3.")
        .arg(needed)
        .arg(room)
        .arg(kTableSize);
}

} // namespace

// The stroke as it grows, drawn over the canvas as it stands.
void TForm1::Image3Drag(QObject*, const std::vector<QPoint>& path, std::size_t from) {
    RasterCanvas& canvas = Image3->Canvas();
    for (std::size_t i = std::max<std::size_t>(from, 1); i < path.size(); ++i) {
        const drawing::Point a = onCanvas(path[i - 1], *this);
        const drawing::Point b = onCanvas(path[i], *this);
        canvas.MoveTo(static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y));
        canvas.LineTo(static_cast<std::int32_t>(b.x), static_cast<std::int32_t>(b.y));
    }
}

// The pointer's path, simplified within the tolerance beside the canvas (or
// further, until it fits the outline's entries), appended after a pen-up
// marker when the lines end in a point, and drawn.
void TForm1::Image3Stroke(QObject*, const std::vector<QPoint>& path) {
    Action2Execute(this);
    LineList& lines = Memo2->Lines();
    const bool penUp = endsInPoint(lines);
    const int room = std::max(0, kTableSize - lines.count() - (penUp ? 1 : 0));
    drawing::Polyline stroke;
    for (const QPoint& p : path)
        stroke.push_back(onCanvas(p, *this));
    const drawing::Simplified s = drawing::simplifyStrokes({stroke}, StrokeTolerance->value(),
                                                           static_cast<std::size_t>(room));
    if (!s.fits) {
        ShowMessage(strokeTooLong(s.needed + (penUp ? 1 : 0), room + (penUp ? 1 : 0)));
    } else if (s.strokes > 0) {
        LineList::Batch once(lines);
        if (penUp) Button11Click(this);
        for (const std::string& line : entryLines(s.entries))
            lines.append(line);
    }
    Button15Click(this);
}

// "Import SVG…": the drawing replaces the editor's lines, as "Load" replaces
// them with a file's, and its name with ".dat" goes into the name box for
// "Save".
void TForm1::ImportSvgButtonClick(QObject*) {
    const QString file = AskOpenFileName(QStringLiteral("Import SVG"), QString(),
                                         QStringLiteral("Drawings (*.svg *.SVG)"));
    if (file.isEmpty()) return;
    const drawing::ImportedDrawing d = drawing::importDrawingFile(
        fileName(file), {SpinEdit1->Value(), SpinEdit2->Value(), drawing::kDrawingTolerance});
    {
        LineList::Batch once(Memo2->Lines());
        Memo2->Lines().load(outlineText(d.outline));
    }
    Edit4->setText(
        QString::fromStdString(withOwnEnding(QFileInfo(file).fileName().toStdString(), ".dat")));
    Button15Click(this);
    const std::string ignored = drawing::ignoredSummary(d);
    if (d.raised || !ignored.empty())
        ShowMessage(QString::fromStdString(drawing::importSummary(d) +
                                           (ignored.empty() ? "" : "; " + ignored) + "."));
}
