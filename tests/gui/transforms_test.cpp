// The one-pixel moves, closing the outline with "1st Dat" and rotating its
// starting point with "Around".
#include "EditorLines.h"
#include "WindowFixture.h"
#include "widgets/Controls.h"

using namespace vellumo;

namespace {

// Searches every button under the form and returns the first whose caption matches exactly; a
// caption that matches none aborts the whole run, not just one row.
QPushButton* byCaption(TForm1& w, const QString& caption) {
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    qFatal("no button %s", qPrintable(caption));
}

} // namespace

class TransformsTest : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void moveWithoutConvertibleOutlineFails_data();
    void moveWithoutConvertibleOutlineFails();
    void moveKeepsAtMost200Entries();
    void firstLineCloses_data();
    void firstLineCloses();
    void around_data();
    void around();
    void aroundRotatesClosedOutlineBackToStart();
};

// An empty "after" means refused: nothing changes and nothing is drawn.
void TransformsTest::moves_data() {
    // The caption of the button to press: "Up", "Down", "Left" or "Right".
    QTest::addColumn<QString>("move");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // After the two leading points: a pen-up "-1,-1", two more points and the end marker "-3,-3";
    // in every move row both markers come back unmoved while the points around them move.
    const QStringList markers{"-1,-1", "30,30", "40,40", "-3,-3"};

    // One point at the edge refuses the whole move, even though "20,20" and the later points could
    // still move.
    QTest::newRow("up refused at y 0")
        << "Up" << (QStringList{"10,0", "20,20"} + markers) << QStringList{};
    QTest::newRow("up") << "Up" << (QStringList{"10,1", "20,20"} + markers)
                        << QStringList{"10,0", "20,19", "-1,-1", "30,29", "40,39", "-3,-3"};
    QTest::newRow("down refused at y 119")
        << "Down" << (QStringList{"10,119", "20,20"} + markers) << QStringList{};
    QTest::newRow("down") << "Down" << (QStringList{"10,118", "20,20"} + markers)
                          << QStringList{"10,119", "20,21", "-1,-1", "30,31", "40,41", "-3,-3"};
    QTest::newRow("left refused at x 0")
        << "Left" << (QStringList{"0,10", "20,20"} + markers) << QStringList{};
    QTest::newRow("left") << "Left" << (QStringList{"1,10", "20,20"} + markers)
                          << QStringList{"0,10", "19,20", "-1,-1", "29,30", "39,40", "-3,-3"};
    QTest::newRow("right refused at x 159")
        << "Right" << (QStringList{"159,10", "20,20"} + markers) << QStringList{};
    QTest::newRow("right") << "Right" << (QStringList{"158,10", "20,20"} + markers)
                           << QStringList{"159,10", "21,20", "-1,-1", "31,30", "41,40", "-3,-3"};

    // A refused move leaves even untidy text and lines after the marker.
    QTest::newRow("refused keeps text")
        << "Up" << QStringList{" 10, 0", "20,20", "-3,-3", "after"} << QStringList{};

    // Only the edge itself refuses; beyond it a point goes on moving.
    QTest::newRow("right beyond edge") << "Right" << QStringList{"160,10", "20,20", "-3,-3"}
                                       << QStringList{"161,10", "21,20", "-3,-3"};
    // Only y equal to 119 refuses Down; 120 is past it and still becomes 121.
    QTest::newRow("down beyond edge") << "Down" << QStringList{"10,120", "20,20", "-3,-3"}
                                      << QStringList{"10,121", "20,21", "-3,-3"};
    // One past the largest int comes back as the smallest, and the refusal check at 159 does not
    // catch it.
    QTest::newRow("largest x wraps")
        << "Right" << QStringList{"2147483647,5", "20,20", "30,30", "-3,-3"}
        << QStringList{"-2147483648,5", "21,20", "31,30", "-3,-3"};

    // A negative y stays under Up and Down; its x still moves.
    const QStringList negY{"5,-2", "10,10", "20,20", "-3,-3"};
    // Under Up, y -2 neither refuses nor moves, while "10,10" still becomes "10,9".
    QTest::newRow("-2 up") << "Up" << negY << QStringList{"5,-2", "10,9", "20,19", "-3,-3"};
    QTest::newRow("-2 down") << "Down" << negY << QStringList{"5,-2", "10,11", "20,21", "-3,-3"};
    QTest::newRow("-2 left") << "Left" << negY << QStringList{"4,-2", "9,10", "19,20", "-3,-3"};
    QTest::newRow("-2 right") << "Right" << negY << QStringList{"6,-2", "11,10", "21,20", "-3,-3"};

    // y = -3 ends the scan and the shift of y: what follows neither refuses
    // nor moves, but comes back unchanged. For x it is just a point.
    const QStringList yEnd{"10,10", "20,20", "5,-3", "30,0", "40,119", "-3,-3"};
    // Without the stop at "5,-3", "30,0" would refuse Up and "40,119" would refuse Down; here both
    // come back as written.
    QTest::newRow("y -3 up") << "Up" << yEnd
                             << QStringList{"10,9", "20,19", "5,-3", "30,0", "40,119", "-3,-3"};
    QTest::newRow("y -3 down") << "Down" << yEnd
                               << QStringList{"10,11", "20,21", "5,-3", "30,0", "40,119", "-3,-3"};
    QTest::newRow("y -3 left") << "Left" << yEnd
                               << QStringList{"9,10", "19,20", "4,-3", "29,0", "39,119", "-3,-3"};

    // Written back in the plain form; what stood after the marker is gone.
    QTest::newRow("plain form") << "Up" << QStringList{"07,08", " 9, 10", "-3,-3", "5,5", "junk"}
                                << QStringList{"7,7", "9,9", "-3,-3"};
    // Under Left the outline ends at an x of -3: "-3,7" is kept unmoved and "5,5" after it is
    // dropped.
    QTest::newRow("-3,7 ends the outline") << "Left" << QStringList{"10,10", "20,20", "-3,7", "5,5"}
                                           << QStringList{"9,10", "19,20", "-3,7"};
}

void TransformsTest::moves() {
    QFETCH(QString, move);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    setLines(w.Memo2, before);

    f.click(byCaption(w, move));

    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.dialogs.errors.isEmpty());
    // The box shows exactly the line list, so whatever the move wrote back also reached the
    // display.
    QCOMPARE(shownLines(w.Memo2), lines(w.Memo2->Lines()));
    // A refused row expects the list untouched and no black pixel anywhere on the canvas.
    if (after.isEmpty()) {
        QCOMPARE(lines(w.Memo2->Lines()), before);
        QCOMPARE(blackPixels(w.Image3), 0);
    } else {
        QCOMPARE(lines(w.Memo2->Lines()), after);
        // The count covers the written lines including the markers, e.g. 6 for the "up" row.
        QCOMPARE(w.Label9->text(), QString("No. of data=%1").arg(after.size()));
        QVERIFY(blackPixels(w.Image3) > 0);
    }
}

void TransformsTest::moveWithoutConvertibleOutlineFails_data() {
    QTest::addColumn<QStringList>("before");
    QTest::newRow("no end marker") << QStringList{"10,10", "20,20"};
    QTest::newRow("marker typed with a blank") << QStringList{"10,10", "20,20", "- 3,-3"};
    QTest::newRow("bad line") << QStringList{"10,10", "a,5", "20,20", "-3,-3"};
    QTest::newRow("empty list") << QStringList{};
}

// Nothing changes and nothing is drawn, for any of the four moves.
void TransformsTest::moveWithoutConvertibleOutlineFails() {
    QFETCH(QStringList, before);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // setLines restores the rows' lines and reset clears the logs before each press, so exactly
    // one error per button is expected.
    for (const QString move : {"Up", "Down", "Left", "Right"}) {
        setLines(w.Memo2, before);
        f.dialogs.reset();
        f.click(byCaption(w, move));
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors.first().contains("is not an integer"),
                 qPrintable(f.dialogs.errors.first()));
        QCOMPARE(lines(w.Memo2->Lines()), before);
        QCOMPARE(blackPixels(w.Image3), 0);
    }
}

// The tables hold 200 entries: a longer outline without an end marker
// moves its first 200 and loses the rest.
void TransformsTest::moveKeepsAtMost200Entries() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    QStringList before;
    // x runs 10 to 109 and then repeats; y is 50 throughout, and there is no end marker.
    for (int i = 0; i < 250; ++i)
        before << QString("%1,50").arg(10 + i % 100);
    setLines(w.Memo2, before);
    // Button26 acts as Down here: every kept y goes from 50 to 51.
    f.click(w.Button26);
    QVERIFY(f.dialogs.errors.isEmpty());
    const QStringList got = lines(w.Memo2->Lines());
    QCOMPARE(got.size(), 200);
    QCOMPARE(got.first(), QString("10,51"));
    // The last kept entry has index 199, so its x is 10 + 199 % 100 = 109.
    QCOMPARE(got.last(), QString("109,51"));
}

void TransformsTest::firstLineCloses_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("empty") << QStringList{} << QStringList{};
    // A single line is not appended again; with two or more lines the first goes to the end, even
    // after an end marker, and always in its plain form.
    QTest::newRow("one line") << QStringList{"50,50"} << QStringList{"50,50"};
    QTest::newRow("triangle") << QStringList{"10,10", "20,10", "20,20"}
                              << QStringList{"10,10", "20,10", "20,20", "10,10"};
    QTest::newRow("after end marker") << QStringList{"10,10", "20,10", "-3,-3"}
                                      << QStringList{"10,10", "20,10", "-3,-3", "10,10"};
    QTest::newRow("copied then cleaned") << QStringList{" 10, 10", "20,10", "20,20"}
                                         << QStringList{"10,10", "20,10", "20,20", "10,10"};
}

// Always redraws, also when nothing is appended.
void TransformsTest::firstLineCloses() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    // A diagonal from (0,0) to (159,119) is drawn first; it passes (80,60), since 80 * 119 / 159
    // is about 60, so white there later proves the canvas was cleared.
    setLines(w.Memo2, {"0,0", "159,119"});
    f.click(w.Button15);
    QVERIFY(blackPixels(w.Image3) > 0);
    setLines(w.Memo2, before);

    f.click(w.Button30);

    QCOMPARE(lines(w.Memo2->Lines()), after);
    // The redraw happened: the old diagonal is gone, and for the triangle the
    // closing segment from (20,20) back to (10,10) is drawn.
    QCOMPARE(w.Image3->Canvas().pixel(80, 60), kWhite);
    // Only the triangle rows close a drawn outline; (15,15) lies on the segment from (20,20) to
    // (10,10), while a point appended after the marker is not drawn.
    const bool closed = after.size() > before.size() && !after.contains("-3,-3");
    QCOMPARE(w.Image3->Canvas().pixel(15, 15), closed ? kBlack : kWhite);
}

void TransformsTest::around_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    // The message expected whenever the outline holds a pen-up "-1,-1".
    const QStringList divided{"Unable with Devided Lines."};

    // The first point is dropped and the new first point, "2,2", goes in before the marker to
    // close the outline again.
    QTest::newRow("open outline") << QStringList{"1,1", "2,2", "3,3", "-3,-3"}
                                  << QStringList{"2,2", "3,3", "2,2", "-3,-3"} << none;
    QTest::newRow("closed outline, lines after the marker kept")
        << QStringList{"1,1", "2,2", "3,3", "4,4", "1,1", "-3,-3", "9,9"}
        << QStringList{"2,2", "3,3", "4,4", "1,1", "2,2", "-3,-3", "9,9"} << none;
    // Dropping "1,1" leaves the marker as the new first line, so a copy of it goes in before it.
    QTest::newRow("one point") << QStringList{"1,1", "-3,-3"} << QStringList{"-3,-3", "-3,-3"}
                               << none;
    // Without a marker one is appended first, and the rotation then works on that list.
    QTest::newRow("marker appended first")
        << QStringList{"1,1", "2,2", "3,3", "1,1"}
        << QStringList{"2,2", "3,3", "1,1", "2,2", "-3,-3"} << none;
    // "-3, -3" is taken as a point, so a real marker is appended and "2,2" goes before it.
    QTest::newRow("marker with a blank is no marker")
        << QStringList{"1,1", "2,2", "-3, -3"} << QStringList{"2,2", "-3, -3", "2,2", "-3,-3"}
        << none;
    QTest::newRow("texts are not cleaned") << QStringList{" 1,1", "2, 2", "3,3", "-3,-3"}
                                           << QStringList{"2, 2", "3,3", "2, 2", "-3,-3"} << none;
    QTest::newRow("first marker at index 1 or later counts")
        << QStringList{"-3,-3", "1,1", "-3,-3", "2,2"} << QStringList{"1,1", "1,1", "-3,-3", "2,2"}
        << none;

    // A pen-up stops the rotation, but the marker added beforehand stays.
    QTest::newRow("pen-up, marker appended")
        << QStringList{"1,1", "-1,-1", "2,2"} << QStringList{"1,1", "-1,-1", "2,2", "-3,-3"}
        << divided;
    QTest::newRow("pen-up with marker") << QStringList{"1,1", "-1,-1", "2,2", "-3,-3"}
                                        << QStringList{"1,1", "-1,-1", "2,2", "-3,-3"} << divided;
    // "-1, -1" is an ordinary point here, so it becomes the new first line and its copy goes
    // before the marker.
    QTest::newRow("pen-up with a blank is no pen-up")
        << QStringList{"1,1", "-1, -1", "2,2", "-3,-3"}
        << QStringList{"-1, -1", "2,2", "-1, -1", "-3,-3"} << none;

    // No marker after line 0: nothing to rotate, the command just ends.
    QTest::newRow("empty list") << QStringList{} << QStringList{"-3,-3"} << none;
    QTest::newRow("marker only at line 0")
        << QStringList{"-3,-3", "1,1", "2,2"} << QStringList{"-3,-3", "1,1", "2,2"} << none;
}

// Works on the text alone and never redraws.
void TransformsTest::around() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, messages);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    setLines(w.Memo2, before);

    f.click(w.Button31);

    QCOMPARE(lines(w.Memo2->Lines()), after);
    // The displayed text matches too, although nothing was drawn.
    QCOMPARE(shownLines(w.Memo2), after);
    QCOMPARE(f.dialogs.messages, messages);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(blackPixels(w.Image3), 0);
    // The count is checked only when the list changed, e.g. "No. of data=4" for "open outline".
    if (after != before) QCOMPARE(w.Label9->text(), QString("No. of data=%1").arg(after.size()));
}

// A closed outline of k points comes back to its start after k presses, and
// stays closed on the way.
void TransformsTest::aroundRotatesClosedOutlineBackToStart() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    const QStringList start{"10,10", "50,10", "50,50", "30,70", "10,50", "10,10", "-3,-3"};
    setLines(w.Memo2, start);
    for (int k = 1; k <= 5; ++k) {
        f.click(w.Button31);
        const QStringList got = lines(w.Memo2->Lines());
        QCOMPARE(got.size(), start.size());
        // Each press keeps the closing point equal to the new first point.
        QCOMPARE(got[0], got[5]);
        // After k presses the outline starts at start[k % 5]; at k = 5 that is start[0] again.
        QCOMPARE(got[0], start[k % 5]);
    }
    QCOMPARE(lines(w.Memo2->Lines()), start);
}

// QTEST_MAIN creates the QApplication that the fixture's widgets need, then runs every private
// slot as a test.
QTEST_MAIN(TransformsTest)
#include "transforms_test.moc"
