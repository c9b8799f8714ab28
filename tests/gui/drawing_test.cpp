// Strokes drawn on the editor canvas with the mouse, and drawings brought
// in with "Import SVG…": real mouse events, the tolerance beside the canvas,
// one undo step each, and the controls in the page's free space.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <cmath>
#include <numbers>

#include "EditorLines.h"
#include "WindowFixture.h"
#include "import/Geometry.h"
#include "widgets/Controls.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"

using namespace vellumo;

namespace {

// Presses at the path's first point, moves through the others with the
// button held, and releases at the last, as a hand on a mouse does.
void drag(Image* canvas, const QList<QPoint>& path) {
    // Moving first makes the press point the canvas's last reported pointer position, which click
    // entry reads, so the drag starts where it is pressed.
    QTest::mouseMove(canvas, path.first());
    QTest::mousePress(canvas, Qt::LeftButton, {}, path.first());
    for (qsizetype i = 1; i < path.size(); ++i)
        QTest::mouseMove(canvas, path[i]);
    // The release comes at the last point with no further move, so the last move and the release
    // agree.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, path.last());
}

// Over the top of a circle of radius 40 about (80, 60), a degree a step.
QList<QPoint> arch() {
    // Holds 181 points, one for each whole degree from 0 to 180.
    QList<QPoint> path;
    for (int d = 0; d <= 180; ++d) {
        // The angle runs from pi to 2 pi, so the sine is never positive and y rises up the screen:
        // d 0 gives (40,60), d 90 gives (80,20), d 180 gives (120,60).
        const double a = std::numbers::pi * (1 + d / 180.0);
        path << QPoint(static_cast<int>(std::lround(80 + 40 * std::cos(a))),
                       static_cast<int>(std::lround(60 + 40 * std::sin(a))));
    }
    return path;
}

// Reads "x,y" lines into points. A line without a comma gives an empty second section, which
// converts to 0.
QList<QPointF> points(const QStringList& lines) {
    QList<QPointF> out;
    for (const QString& l : lines)
        out << QPointF(l.section(',', 0, 0).toDouble(), l.section(',', 1, 1).toDouble());
    return out;
}

// Returns the least distance from p to any segment of the polyline. With fewer than two points the
// loop never runs, the result stays infinite and every tolerance check fails.
double distanceTo(QPointF p, const QList<QPointF>& line) {
    const auto at = [](QPointF q) { return drawing::Point{q.x(), q.y()}; };
    double best = INFINITY;
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, drawing::segmentDistance(at(p), at(line[i]), at(line[i + 1])));
    return best;
}

// Ctrl+Z goes to whichever widget has focus, so the wait makes sure the memo has taken focus
// before the key is sent.
void undoKey(TForm1& w) {
    w.Memo2->setFocus(Qt::MouseFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return w.Memo2->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
}

// The rectangle of a control on its page.
QRect onPage(QWidget* control, QWidget* page) {
    // The top-left corner is mapped through every parent in between, so controls nested in panels
    // compare in the page's own coordinates.
    return QRect(control->mapTo(page, QPoint(0, 0)), control->size());
}

} // namespace

class DrawingTest : public QObject {
    Q_OBJECT
private slots:
    void dragDrawsOneStrokeNearThePathWithFewPoints();
    void aClickStillAppendsOnePoint();
    void oneUndoRemovesTheStroke();
    void theToleranceBesideTheCanvasSimplifiesFurther();
    void aStrokeThatCannotFitIsRefusedWithABox();
    void theStrokeIsDrawnAsItGrows();
    void importSvgReplacesTheLinesAsOneUndoableStep();
    void aDrawingThatCannotBeBroughtInChangesNothing();
    void theNewControlsStandInFreeSpace();
};

void DrawingTest::dragDrawsOneStrokeNearThePathWithFewPoints() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    // One point already in the list, so the stroke has to be set apart from it by a pen-up marker.
    setLines(w.Memo2, {"10,10"});
    const QList<QPoint> path = arch();
    drag(w.Image3, path);

    const QStringList got = lines(w.Memo2->Lines());
    // After the point already there, a pen-up marker and the stroke.
    QCOMPARE(got.mid(0, 2), (QStringList{"10,10", "-1,-1"}));
    const QStringList stroke = got.mid(2);
    // The 181 path points are simplified to between 5 and 20 entries.
    QVERIFY2(stroke.size() >= 5 && stroke.size() <= 20, qPrintable(stroke.join(' ')));
    // The ends are kept exactly: d 0 and d 180 of the arch.
    QCOMPARE(stroke.first(), QString("40,60"));
    QCOMPARE(stroke.last(), QString("120,60"));
    const QList<QPointF> kept = points(stroke);
    for (QPointF p : kept) {
        // Every kept point also stays within 1 px of the circle of radius 40 about (80, 60).
        const double r = std::hypot(p.x() - 80, p.y() - 60);
        QVERIFY2(std::fabs(r - 40) <= 1, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    }
    // The path lies within the tolerance (1 px) of the stroke.
    for (QPoint q : path)
        QVERIFY(distanceTo(q, kept) <= 1.0 + 1e-9);
    // The label counts every line, including the earlier point and the pen-up.
    QCOMPARE(w.Label9->text(), QString("No. of data=%1").arg(got.size()));
    // The canvas shows the stroke, not a segment from the earlier point.
    QCOMPARE(w.Image3->Canvas().pixel(80, 20), kBlack);
    QCOMPARE(w.Image3->Canvas().pixel(25, 35), kWhite);
    // Nothing was shown to the user.
    QCOMPARE(f.dialogs.messages.unseen(), QStringList());
}

void DrawingTest::aClickStillAppendsOnePoint() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    QTest::mouseMove(w.Image3, QPoint(37, 52));
    // A click without movement enters exactly one point.
    QTest::mouseClick(w.Image3, Qt::LeftButton, {}, QPoint(37, 52));
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"37,52"});
    // A hand that shakes by no more than two pixels still clicks, at the
    // last position the pointer reported.
    QTest::mouseMove(w.Image3, QPoint(50, 50));
    QTest::mousePress(w.Image3, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(w.Image3, QPoint(51, 49));
    QTest::mouseMove(w.Image3, QPoint(52, 50));
    // The moves stay within two pixels of the press, so this is still a click, and it enters 52,50
    // rather than the press point.
    QTest::mouseRelease(w.Image3, Qt::LeftButton, {}, QPoint(52, 50));
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"37,52", "52,50"}));
    // Farther than two pixels is a drag.
    drag(w.Image3, {QPoint(20, 20), QPoint(21, 22), QPoint(23, 20)});
    QCOMPARE(lines(w.Memo2->Lines()),
             (QStringList{"37,52", "52,50", "-1,-1", "20,20", "21,22", "23,20"}));
}

void DrawingTest::oneUndoRemovesTheStroke() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    f.click(w.Button20); // a circle, ending in "-3,-3"
    const QStringList circle = lines(w.Memo2->Lines());
    // Kept to check that the undo also restores the canvas, not only the list.
    const QImage before = w.Image3->picture();
    drag(w.Image3, arch());
    const QStringList drawn = lines(w.Memo2->Lines());
    // After the end marker no pen-up marker is needed.
    QCOMPARE(drawn.mid(0, circle.size()), circle);
    // The drawn stroke adds more than four entries, and its first point follows the circle's last
    // line directly.
    QVERIFY(drawn.size() > circle.size() + 4);
    QCOMPARE(drawn[circle.size()], QString("40,60"));
    // The first undo removes only the stroke.
    undoKey(w);
    QCOMPARE(lines(w.Memo2->Lines()), circle);
    QCOMPARE(w.Image3->picture(), before);
    // The circle was its own undo step, so a second undo empties the list.
    undoKey(w);
    QCOMPARE(w.Memo2->Lines().count(), 0);
}

void DrawingTest::theToleranceBesideTheCanvasSimplifiesFurther() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    // Default 1 px, allowed range 0.5 to 5.
    QCOMPARE(w.StrokeTolerance->value(), 1.0);
    QCOMPARE(w.StrokeTolerance->minimum(), 0.5);
    QCOMPARE(w.StrokeTolerance->maximum(), 5.0);
    drag(w.Image3, arch());
    // The count at the default tolerance is the baseline for the coarser drag.
    const int fine = w.Memo2->Lines().count();
    // Emptying the list lets the second drag start with no pen-up, so its count holds only the
    // stroke.
    f.click(w.Button13);
    w.StrokeTolerance->setFocus(Qt::MouseFocusReason);
    // Selecting all first means the typed "5" replaces the value instead of being added to it.
    w.StrokeTolerance->selectAll();
    QTest::keyClicks(w.StrokeTolerance, "5");
    QCOMPARE(w.StrokeTolerance->value(), 5.0);
    const QList<QPoint> path = arch();
    drag(w.Image3, path);
    const QList<QPointF> coarse = points(lines(w.Memo2->Lines()));
    // At 5 px the same arch needs at most half the entries, and the path still lies within the new
    // tolerance.
    QVERIFY2(coarse.size() * 2 <= fine, qPrintable(QString("%1 %2").arg(coarse.size()).arg(fine)));
    for (QPoint q : path)
        QVERIFY(distanceTo(q, coarse) <= 5.0 + 1e-9);
}

void DrawingTest::aStrokeThatCannotFitIsRefusedWithABox() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    QStringList full;
    // 199 entries with x from 0 to 159 and y of 0 or 1, one short of the 200-entry limit.
    for (int i = 0; i < 199; ++i)
        full << QString("%1,%2").arg(i % 160).arg(i / 160);
    setLines(w.Memo2, full);
    drag(w.Image3, arch());
    QCOMPARE(f.dialogs.messages.all(),
             QStringList{"This stroke needs 3 entries, but the outline has room for only 1 more: "
                         "it holds at most 200."});
    // The refused stroke leaves the list exactly as it was.
    QCOMPARE(lines(w.Memo2->Lines()), full);

    // With room for three, the arch shrinks to its ends and one point of
    // its top.
    setLines(w.Memo2, full.mid(0, 196));
    drag(w.Image3, arch());
    const QStringList got = lines(w.Memo2->Lines());
    QCOMPARE(got.size(), 200);
    QCOMPARE(got.mid(196, 2), (QStringList{"-1,-1", "40,60"}));
    // The one point kept between the ends is at the arch's top, where y is 20.
    QVERIFY2(got[198].endsWith(",20"), qPrintable(got[198]));
    QCOMPARE(got[199], QString("120,60"));
    QCOMPARE(f.dialogs.messages.unseen(), QStringList());
}

void DrawingTest::theStrokeIsDrawnAsItGrows() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    const QList<QPoint> path = arch();
    QTest::mouseMove(w.Image3, path.first());
    QTest::mousePress(w.Image3, Qt::LeftButton, {}, path.first());
    // Moves through path indices 1 to 90, ending at the top of the arch, without releasing.
    for (qsizetype i = 1; i <= 90; ++i)
        QTest::mouseMove(w.Image3, path[i]);
    // Half way: the first half is on the canvas, nothing is in the list yet.
    QCOMPARE(w.Memo2->Lines().count(), 0);
    // path[45] lies on the half already drawn, and path[150] on the half not yet reached.
    QCOMPARE(w.Image3->Canvas().pixel(path[45].x(), path[45].y()), kBlack);
    QCOMPARE(w.Image3->Canvas().pixel(path[150].x(), path[150].y()), kWhite);
    for (qsizetype i = 91; i < path.size(); ++i)
        QTest::mouseMove(w.Image3, path[i]);
    // Out past the canvas's edge the stroke keeps to it.
    QTest::mouseMove(w.Image3, QPoint(200, 60));
    QTest::mouseRelease(w.Image3, Qt::LeftButton, {}, QPoint(200, 60));
    QCOMPARE(lines(w.Memo2->Lines()).last(), QString("160,60"));
}

void DrawingTest::importSvgReplacesTheLinesAsOneUndoableStep() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    // A list and a file name of its own, so that the undo can be seen to restore both.
    setLines(w.Memo2, {"1,1", "2,2"});
    w.Edit4->setText("mine.dat");
    QCOMPARE(w.ImportSvgButton->text(), QString("Import SVG…"));
    // The 320 by 240 viewBox maps onto the 160 by 120 canvas at half scale.
    f.writeFile("drawing.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 320 240'>"
                               "<polygon points='40,40 280,60 160,220'/>"
                               "<line x1='10' y1='230' x2='310' y2='230' stroke-width='3'/></svg>");
    // Queues the answer the file dialog will give.
    f.dialogs.fileNames << f.path("drawing.svg");
    f.click(w.ImportSvgButton);
    // Halved: 40,40 becomes 20,20 and 280,60 becomes 140,30; the polygon closes back at 20,20. The
    // line at y 230 becomes y 115, running from x 5 to x 155.
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"20,20", "140,30", "80,110", "20,20", "-1,-1",
                                                   "5,115", "155,115", "-3,-3"}));
    // The name field takes the drawing's base name with .dat.
    QCOMPARE(w.Edit4->text(), QString("drawing.dat"));
    // (80,25) lies on the first edge, since 20 + 10 * 60/120 = 25.
    QCOMPARE(w.Image3->Canvas().pixel(80, 25), kBlack);
    QCOMPARE(f.dialogs.messages.all(),
             QStringList{"2 strokes, 8 entries, tolerance 0.5 px; ignored: fill, stroke style."});
    // The whole import, list and name together, is undone by one key.
    undoKey(w);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"1,1", "2,2"}));
    QCOMPARE(w.Edit4->text(), QString("mine.dat"));

    // Cancelled, nothing changes.
    f.dialogs.fileNames << "";
    f.click(w.ImportSvgButton);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"1,1", "2,2"}));
    QCOMPARE(f.dialogs.fileQuestions.size(), 2);
}

void DrawingTest::aDrawingThatCannotBeBroughtInChangesNothing() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    setLines(w.Memo2, {"1,1", "2,2"});
    f.writeFile("secret.txt", "SECRET-BYTES");
    // The DOCTYPE declares an external entity naming a local file, and the text element uses it.
    f.writeFile("leak.svg", "<!DOCTYPE svg [<!ENTITY s SYSTEM '" + f.path("secret.txt").toUtf8() +
                                "'>]><svg xmlns='http://www.w3.org/2000/svg'><text>&s;</text>"
                                "<line x1='1' y1='1' x2='9' y2='9'/></svg>");
    f.dialogs.fileNames << f.path("leak.svg");
    f.click(w.ImportSvgButton);
    // The import ends in exactly one error, whose text carries none of that file's bytes, and the
    // list is left alone.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().contains("external entities are not read"),
             qPrintable(f.dialogs.errors.first()));
    QVERIFY(!f.dialogs.errors.first().contains("SECRET"));
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"1,1", "2,2"}));
}

void DrawingTest::theNewControlsStandInFreeSpace() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    // The canvas's parent is the page every rectangle is measured on.
    QWidget* page = w.Image3->parentWidget();
    const QList<QWidget*> added{w.StrokeTolerance, w.StrokeToleranceLabel, w.ImportSvgButton};
    // The laid-out controls stand where the layout puts them.
    QCOMPARE(onPage(w.Image3, page), QRect(152, 152, 160, 120));
    QCOMPARE(onPage(w.Panel9, page), QRect(320, 128, 65, 281));
    QCOMPARE(onPage(w.Button30, page), QRect(324, 136, 57, 25));
    QCOMPARE(onPage(w.Button31, page), QRect(324, 168, 57, 25));
    QCOMPARE(onPage(w.Button7, page), QRect(466, 264, 75, 25));
    // Beside the canvas and beside "Load", overlapping no other control.
    for (QWidget* a : added) {
        const QRect r = onPage(a, page);
        QVERIFY(a->isVisible());
        QVERIFY2(page->rect().contains(r), qPrintable(a->objectName()));
        for (QWidget* other : page->findChildren<QWidget*>()) {
            // Unnamed widgets and Qt's own internal children (prefix qt_) are not counted as
            // controls.
            if (other->objectName().isEmpty() || other->objectName().startsWith("qt_")) continue;
            bool related = false;
            // The added controls themselves, and any widget that contains one or is contained by
            // one, such as a spin box's own editor, may overlap.
            for (QWidget* b : added)
                related = related || other == b || other->isAncestorOf(b) || b->isAncestorOf(other);
            if (related || !other->isVisible()) continue;
            QVERIFY2(!r.intersects(onPage(other, page)),
                     qPrintable(a->objectName() + " over " + other->objectName()));
        }
    }
    // The canvas's right edge is 152 + 160 = 312, so the tolerance box starts within 20 px of it.
    QVERIFY(onPage(w.StrokeTolerance, page).left() - 312 < 20);
    shoot(&w, "edit-drawing");
}

QTEST_MAIN(DrawingTest)
#include "drawing_test.moc"
