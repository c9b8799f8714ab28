// The generated outlines: their points, the end marker, the redraw, the
// entry count and the name they leave in the file box.
#include <QRadioButton>
#include <QRegularExpression>

#include "EditorLines.h"
#include "WindowFixture.h"
#include "widgets/Controls.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

// Splits a space-separated list of "x,y" points and appends "-3,-3", the end marker that closes
// every outline. The expected entry count is therefore the listed points plus one.
QStringList points(const char* spaced) {
    return QString(spaced).split(' ', Qt::SkipEmptyParts) << "-3,-3";
}

} // namespace

// Each private slot runs as a test. fixedShapes_data supplies the rows that fixedShapes reads with
// QFETCH.
class ShapesTest : public QObject {
    Q_OBJECT
private slots:
    void fixedShapes_data();
    void fixedShapes();
    void circleIsTheSameEachTime();
    void randomPointsStayInTheirSquare();
    void randomPressesDiffer();
};

void ShapesTest::fixedShapes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("expected");
    // The circle has 31 points plus the marker, so it expects 32 entries. It starts and ends at
    // 130,60, which closes the outline.
    QTest::newRow("Circle") << "Button20"
                            << points("130,60 129,70 126,80 120,89 113,97 105,103 95,108 85,110 "
                                      "75,110 65,108 55,103 47,97 40,89 34,80 31,70 30,60 31,50 "
                                      "34,40 40,31 47,23 55,17 65,12 75,10 85,10 95,12 105,17 "
                                      "113,23 120,31 126,40 129,50 130,60");
    // The square walks its border from 30..130 by 10..110 in steps of 10: 11 points along the top
    // and 10 along each other side. That gives 41 points, or 42 entries with the marker.
    QTest::newRow("Square") << "Button23"
                            << points("30,10 40,10 50,10 60,10 70,10 80,10 90,10 100,10 110,10 "
                                      "120,10 130,10 130,20 130,30 130,40 130,50 130,60 130,70 "
                                      "130,80 130,90 130,100 130,110 120,110 110,110 100,110 "
                                      "90,110 80,110 70,110 60,110 50,110 40,110 30,110 30,100 "
                                      "30,90 30,80 30,70 30,60 30,50 30,40 30,30 30,20 30,10");
    // The star has five points plus the first repeated, so 7 entries with the marker.
    QTest::newRow("Star") << "Button24" << points("128,45 51,100 80,10 109,100 32,45 128,45");
}

// Each shape replaces typed text, names itself in the box whatever it held,
// is drawn, and leaves the entry fields and the rounding choice alone.
void ShapesTest::fixedShapes() {
    QFETCH(QString, button);
    QFETCH(QStringList, expected);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // Typing into the memo first shows that pressing a shape replaces existing text rather than
    // adding to it.
    QTest::mouseClick(w.Memo2->viewport(), Qt::LeftButton);
    QTest::keyClicks(w.Memo2, "typed, not an entry");
    // These non-default values let the checks below show what the press overwrites (the file box)
    // and what it leaves alone.
    w.Edit4->setText("other.dat");
    w.SpinEdit5->setValue(7);
    QTest::mouseClick(w.RadioGroup1->button(1), Qt::LeftButton);

    auto* shape = w.findChild<QPushButton*>(button);
    f.click(shape);

    QCOMPARE(lines(w.Memo2->Lines()), expected);
    // The count includes the end marker, so the circle row expects "No. of data=32".
    QCOMPARE(w.Label9->text(), QString("No. of data=%1").arg(expected.size()));
    QCOMPARE(w.Edit4->text(), shape->text());
    QCOMPARE(w.SpinEdit5->Value(), 7);
    QCOMPARE(w.RadioGroup1->ItemIndex(), 1);
    // Drawn: the first point starts the stroke.
    const QStringList first = expected.first().split(',');
    // Only the first point is probed. For the circle that is pixel 130,60, which must be black
    // after the redraw.
    QCOMPARE(w.Image3->Canvas().pixel(first[0].toInt(), first[1].toInt()), kBlack);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.dialogs.errors.isEmpty());
}

void ShapesTest::circleIsTheSameEachTime() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.click(w.Button20);
    const QStringList once = lines(w.Memo2->Lines());
    f.click(w.Button20);
    QCOMPARE(lines(w.Memo2->Lines()), once);
    QCOMPARE(once.size(), 32);
}

void ShapesTest::randomPointsStayInTheirSquare() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // A pattern in the file box checks that each random press replaces it with "Random".
    w.Edit4->setText("*.dat");
    for (int press = 0; press < 20; ++press) {
        f.click(w.Button29);
        const QStringList got = lines(w.Memo2->Lines());
        QCOMPARE(got.size(), 32);
        QCOMPARE(got.last(), QString("-3,-3"));
        // Only the 31 entries before the marker are checked. Each must be two unsigned integers
        // inside the square x 30..129, y 10..109.
        for (int i = 0; i < 31; ++i) {
            const QRegularExpressionMatch m = QRegularExpression("^(\\d+),(\\d+)$").match(got[i]);
            QVERIFY2(m.hasMatch(), qPrintable(got[i]));
            const int x = m.captured(1).toInt();
            const int y = m.captured(2).toInt();
            QVERIFY2(x >= 30 && x <= 129 && y >= 10 && y <= 109, qPrintable(got[i]));
        }
    }
    QCOMPARE(w.Edit4->text(), QString("Random"));
    QCOMPARE(w.Label9->text(), QString("No. of data=32"));
}

// Reseeded at every press: two presses in a row do not repeat the outline.
void ShapesTest::randomPressesDiffer() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.click(w.Button29);
    const QStringList first = lines(w.Memo2->Lines());
    f.click(w.Button29);
    // The whole lists are compared, so a single differing entry is enough to pass.
    QVERIFY(lines(w.Memo2->Lines()) != first);
}

// QTEST_MAIN builds the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ShapesTest)
#include "shapes_test.moc"
