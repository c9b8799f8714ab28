// The editor page: entry from the fields, rounding, markers, click entry,
// the redraw and the entry count label.
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include "EditorLines.h"
#include "WindowFixture.h"
#include "outline/LineList.h"
#include "raster/RasterCanvas.h"
#include "widgets/Controls.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

class EditorCanvasTest : public QObject {
    Q_OBJECT
private slots:
    void labelFollowsTheList();
    void typingCountsLines();
    void roundingToTens_data();
    void roundingToTens();
    void entryWithRoundingOneIsUnchanged();
    void typedValueIsLimitedOnEntry();
    void clickEntersLastPointerPosition();
    void redrawDrawsStrokes();
    void redrawOfLoneEntriesLeavesCanvasWhite();
    void entryButtonsDoNotRedraw();
    void stepFieldSetsIncrement();
    void conversionErrorStopsRedraw();
    void clearFileEmptiesEditor();
};

void EditorCanvasTest::labelFollowsTheList() {
    WindowFixture f;
    TForm1& w = f.form();
    // Before the editor is opened the label carries this spelling, which is different from the
    // text set after entries.
    QCOMPARE(w.Label9->text(), QString("No. fo data=0"));
    openEditor(f);
    // Button10 enters the fields' point (0,0 here), Button11 a pen-up marker, and Button12 the end
    // marker.
    f.click(w.Button10);
    QCOMPARE(w.Label9->text(), QString("No. of data=1"));
    f.click(w.Button11);
    f.click(w.Button12);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"0,0", "-1,-1", "-3,-3"}));
    QCOMPARE(w.Label9->text(), QString("No. of data=3"));
}

void EditorCanvasTest::typingCountsLines() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // Clicking the viewport gives the memo keyboard focus.
    QTest::mouseClick(w.Memo2->viewport(), Qt::LeftButton);
    QTest::keyClicks(w.Memo2, "10,10");
    QTest::keyClick(w.Memo2, Qt::Key_Return);
    QTest::keyClicks(w.Memo2, "20,20");
    // A last line without a newline counts, but a newline at the end adds nothing until another
    // line follows it: the second Return brings the count to 3.
    QCOMPARE(w.Label9->text(), QString("No. of data=2"));
    QTest::keyClick(w.Memo2, Qt::Key_Return);
    QCOMPARE(w.Label9->text(), QString("No. of data=2"));
    QTest::keyClick(w.Memo2, Qt::Key_Return);
    QCOMPARE(w.Label9->text(), QString("No. of data=3"));
    QCOMPARE(QString::fromStdString(w.Memo2->Lines().text()), QString("10,10\r\n20,20\r\n\r\n"));
    // The redraw cleans the empty line away.
    f.click(w.Button15);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,20"}));
    QCOMPARE(w.Label9->text(), QString("No. of data=2"));
}

void EditorCanvasTest::roundingToTens_data() {
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("rounded");
    // Halves go to the even ten: 5 gives 0 and 25 gives 20, while 15 gives 20 and 35 gives 40.
    QTest::newRow("5") << 5 << 0;
    QTest::newRow("15") << 15 << 20;
    QTest::newRow("25") << 25 << 20;
    QTest::newRow("35") << 35 << 40;
    QTest::newRow("154") << 154 << 150;
    QTest::newRow("155") << 155 << 160;
}

void EditorCanvasTest::roundingToTens() {
    QFETCH(int, typed);
    QFETCH(int, rounded);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // Choice 1 rounds entries to tens. The test clicks it as a user does.
    QTest::mouseClick(w.RadioGroup1->button(1), Qt::LeftButton);
    QCOMPARE(w.RadioGroup1->ItemIndex(), 1);
    f.typeOver(w.SpinEdit5->lineEdit(), QString::number(typed));
    f.typeOver(w.SpinEdit6->lineEdit(), "44");
    f.click(w.Button10);
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{QString("%1,40").arg(rounded)});
    // Entering also writes the rounded values back into both fields, so 44 shows as 40.
    QCOMPARE(w.SpinEdit5->text(), QString::number(rounded));
    QCOMPARE(w.SpinEdit6->text(), QString("40"));
}

void EditorCanvasTest::entryWithRoundingOneIsUnchanged() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // With the default choice 0, values are entered as typed.
    f.typeOver(w.SpinEdit5->lineEdit(), "15");
    f.typeOver(w.SpinEdit6->lineEdit(), "25");
    f.click(w.Button10);
    // An emptied x field enters 0 and stays empty.
    f.typeOver(w.SpinEdit5->lineEdit(), "");
    // The extra Backspace makes sure the field is empty.
    QTest::keyClick(w.SpinEdit5->lineEdit(), Qt::Key_Backspace);
    f.click(w.Button10);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"15,25", "0,25"}));
    QCOMPARE(w.SpinEdit5->text(), QString());
}

void EditorCanvasTest::typedValueIsLimitedOnEntry() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // The fields are bounded by the canvas size: x up to 160 and y up to 120.
    QCOMPARE(w.SpinEdit5->MaxValue(), 160);
    QCOMPARE(w.SpinEdit6->MaxValue(), 120);
    f.typeOver(w.SpinEdit5->lineEdit(), "500");
    f.click(w.Button10);
    // 500 is limited to 160 on entry. The untouched y field gives 0.
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"160,0"});
}

void EditorCanvasTest::clickEntersLastPointerPosition() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    QTest::mouseClick(w.RadioGroup1->button(1), Qt::LeftButton);
    QTest::mouseMove(w.Image3, QPoint(157, 117));
    // The move alone updates MouseX.
    QCOMPARE(MouseX, 157);
    QTest::mouseClick(w.Image3, Qt::LeftButton, {}, QPoint(157, 117));
    // With rounding to tens, (157,117) becomes (160,120).
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"160,120"});

    QTest::mouseClick(w.RadioGroup1->button(0), Qt::LeftButton);
    QTest::mouseMove(w.Image3, QPoint(37, 52));
    QTest::mouseClick(w.Image3, Qt::LeftButton, {}, QPoint(37, 52));
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"160,120", "37,52"}));
    // The click redrew: the segment from (160,120) towards (37,52) is on the canvas.
    QVERIFY(blackPixels(w.Image3) > 0);
    // The segment's end pixel stays white, as the redraw test shows for x 20.
    QCOMPARE(w.Image3->Canvas().pixel(37, 52), kWhite);

    // The position comes from the last move, not from the click itself.
    MouseX = 12;
    MouseY = 34;
    QTest::mousePress(w.Image3, Qt::LeftButton, {}, QPoint(90, 90));
    QTest::mouseRelease(w.Image3, Qt::LeftButton, {}, QPoint(90, 90));
    QCOMPARE(lines(w.Memo2->Lines()).last(), QString("12,34"));
}

void EditorCanvasTest::redrawDrawsStrokes() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    setLines(w.Memo2, {"10,10", "20,10"});
    f.click(w.Button15);
    RasterCanvas& c = w.Image3->Canvas();
    // The segment from x 10 to 20 blackens x 10 through 19 and leaves its end pixel white: 10
    // pixels.
    for (int x = 10; x < 20; ++x)
        QCOMPARE(c.pixel(x, 10), kBlack);
    QCOMPARE(c.pixel(20, 10), kWhite);
    QCOMPARE(blackPixels(w.Image3), 10);

    setLines(w.Memo2, {"10,10", "20,10", "-1,-1", "30,30", "40,30", "-3,-3"});
    f.click(w.Button15);
    // Two strokes of 10 pixels each. The pen-up keeps them apart.
    QCOMPARE(blackPixels(w.Image3), 20);
    QCOMPARE(c.pixel(30, 30), kBlack);
    QCOMPARE(c.pixel(25, 20), kWhite); // nothing joins (20,10) to (30,30)

    // Reset alone whitens the canvas and keeps the list.
    f.click(w.Button14);
    QCOMPARE(blackPixels(w.Image3), 0);
    QCOMPARE(w.Memo2->Lines().count(), 6);
}

void EditorCanvasTest::redrawOfLoneEntriesLeavesCanvasWhite() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // A lone point, points that each follow a pen-up, and an empty list. Each case first draws a
    // line so the white result shows the redraw cleared it.
    for (const QStringList& list :
         {QStringList{"50,50"}, QStringList{"-1,-1", "50,50", "-1,-1", "60,60"}, QStringList{}}) {
        setLines(w.Memo2, {"0,0", "159,119"});
        f.click(w.Button15);
        QVERIFY(blackPixels(w.Image3) > 0);
        w.Memo2->Lines().clear();
        if (!list.isEmpty()) setLines(w.Memo2, list);
        f.click(w.Button15);
        QCOMPARE(blackPixels(w.Image3), 0);
    }
}

void EditorCanvasTest::entryButtonsDoNotRedraw() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    setLines(w.Memo2, {"10,10", "20,10"});
    f.click(w.Button10);
    f.click(w.Button11);
    f.click(w.Button12);
    // Two lines set by hand plus three entered. Entry alone leaves the canvas white.
    QCOMPARE(w.Memo2->Lines().count(), 5);
    QCOMPARE(blackPixels(w.Image3), 0);
}

void EditorCanvasTest::stepFieldSetsIncrement() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.typeOver(w.SpinEdit7->lineEdit(), "100");
    // The step field sets the increment of both coordinate fields.
    QCOMPARE(w.SpinEdit5->Increment(), 100);
    QCOMPARE(w.SpinEdit6->Increment(), 100);
    QTest::mouseClick(w.SpinEdit5->upButton(), Qt::LeftButton);
    QCOMPARE(w.SpinEdit5->Value(), 100);
    QTest::mouseClick(w.SpinEdit5->upButton(), Qt::LeftButton);
    // From 100 a step of 100 would reach 200, so the value stops at the maximum, 160.
    QCOMPARE(w.SpinEdit5->Value(), 160);
    QTest::mouseClick(w.SpinEdit5->upButton(), Qt::LeftButton);
    QCOMPARE(w.SpinEdit5->Value(), 160);
    // A step typed out of bounds is limited when the field is left.
    f.typeOver(w.SpinEdit7->lineEdit(), "500");
    // While typing, the step is taken as it stands.
    QCOMPARE(w.SpinEdit5->Increment(), 500);
    f.click(w.Button10);
    // Leaving the field limits the step to 100, and the increments follow.
    QCOMPARE(w.SpinEdit7->Value(), 100);
    QCOMPARE(w.SpinEdit5->Increment(), 100);
}

void EditorCanvasTest::conversionErrorStopsRedraw() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // " 20 ,10" has spaces around its number, and "12" has no comma.
    setLines(w.Memo2, {"10,10", " 20 ,10", "12", "30,30"});
    f.click(w.Button15);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().contains("''") || f.dialogs.errors.first().contains("\"\""));
    // The spaced line is rewritten as 20,10. The redraw stops at "12", so only the first segment
    // (10 pixels) is drawn and the lines after it stay as they are.
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,10", "12", "30,30"}));
    QCOMPARE(blackPixels(w.Image3), 10);
}

void EditorCanvasTest::clearFileEmptiesEditor() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    setLines(w.Memo2, {"10,10", "20,10"});
    f.click(w.Button15);
    w.Edit4->setText("x.dat");
    // Button13 empties the list, resets the label to its first text, sets the name to "*.dat" and
    // whitens the canvas.
    f.click(w.Button13);
    QCOMPARE(w.Memo2->Lines().count(), 0);
    QCOMPARE(w.Memo2->toPlainText(), QString());
    QCOMPARE(w.Label9->text(), QString("No. fo data=0"));
    QCOMPARE(w.Edit4->text(), QString("*.dat"));
    QCOMPARE(blackPixels(w.Image3), 0);
}

QTEST_MAIN(EditorCanvasTest)
#include "editor_canvas_test.moc"
