// The window as a user meets it: captions that fit, Tab that moves on and
// reaches the added buttons where they stand, digits that are digits (and a
// decimal separator that is taken but reads as no integer), a close box
// that is not lost, one point for a double-click.
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <functional>

#include "EditorLines.h"
#include "WindowFixture.h"
#include "widgets/Controls.h"
#include "widgets/FileListBox.h"
#include "widgets/SpinEdit.h"
#include "widgets/StringGrid.h"

using namespace vellumo;

namespace {

// The boxes answered by script, with a look at the window while one is up.
class WatchedDialogs : public ScriptedDialogs {
public:
    std::function<void()> whileShown;
    void showMessage(QWidget* parent, const QString& text) override {
        ScriptedDialogs::showMessage(parent, text);
        if (whileShown) whileShown();
    }
};

// What the window system does when the close box is pressed.
void pressCloseBox(QWidget* window) {
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// Types any characters, as a keyboard layout that has them would.
void typeOver(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList failures;

void fail(const QWidget* w, const QString& text, const QString& why) {
    failures << QString("%1 \"%2\": %3").arg(w->objectName(), text, why);
}

// The widgets beside `w` in its container that its text must stay clear of.
QList<QWidget*> neighbours(const QWidget* w) {
    QList<QWidget*> out;
    for (QObject* o : w->parentWidget()->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (s && s != w && !s->isWindow() && s->isVisibleTo(w->parentWidget())) out << s;
    }
    return out;
}

// The painted pixels of a widget, in its own coordinates.
QRect inkOf(QWidget* w) {
    const QImage img = w->grab().toImage();
    const QRgb background = w->palette().color(w->backgroundRole()).rgb();
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    return ink;
}

// A label's text must fit its own rectangle, and its letters as painted
// stay inside its container's frame and clear of every neighbour, with a
// pixel of air beside them.
void checkLabel(Label* l) {
    const QString text = l->text();
    const int advance = QFontMetrics(l->font()).horizontalAdvance(text);
    if (advance > l->contentsRect().width())
        fail(l, text, QString("%1 px of text in %2").arg(advance).arg(l->contentsRect().width()));
    const QRect ink = inkOf(l).translated(l->pos());
    if (ink.isEmpty()) fail(l, text, "nothing painted");
    const QRect aired = ink.adjusted(-1, 0, 1, 0);
    const QWidget* box = l->parentWidget();
    const int frame = qobject_cast<const Panel*>(box) ? 2 : 0;
    if (!box->rect().adjusted(frame, frame, -frame, -frame).contains(aired))
        fail(l, text, "touches the frame of " + box->objectName());
    for (QWidget* n : neighbours(l))
        if (n->geometry().intersects(aired)) fail(l, text, "runs under " + n->objectName());
}

// A button's caption, with a pixel of air each side, within the space the
// style leaves inside the button's frame.
void checkButton(QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    const int advance = QFontMetrics(b->font()).horizontalAdvance(b->text());
    if (advance + 2 > inside.width())
        fail(b, b->text(),
             QString("%1 px of text and 2 of air in %2").arg(advance).arg(inside.width()));
}

// Each item whole, with its circle and its text, inside the group's frame
// and below its caption, clear of the other items.
void checkRadioGroup(RadioGroup* g) {
    const QFontMetrics fm(g->font());
    if (fm.horizontalAdvance(g->title()) + 2 > g->width()) fail(g, g->title(), "caption too wide");
    QStyleOptionGroupBox box;
    box.initFrom(g);
    box.text = g->title();
    box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect frame =
        g->style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame, g);
    const QRect caption =
        g->style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, g);
    QRect before = caption;
    for (int i = 0; g->button(i); ++i) {
        QRadioButton* b = g->button(i);
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect circle = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b);
        const QRect label = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        const QFontMetrics bm(b->font());
        if (!b->rect().contains(circle)) fail(b, b->text(), "circle cut");
        if (bm.height() > b->height() || bm.horizontalAdvance(b->text()) > label.width() ||
            !b->rect().contains(label))
            fail(b, b->text(), "text cut");
        if (!frame.adjusted(1, 1, -1, -1).contains(b->geometry()))
            fail(b, b->text(), "outside the group's frame");
        if (before.intersects(b->geometry()))
            fail(b, b->text(), "overlaps the caption or item above");
        before = b->geometry();
    }
}

} // namespace

class WindowUseTest : public QObject {
    Q_OBJECT
private slots:
    void captionsFitTheirRectangles();
    void layoutIsUnchangedByTheFont();
    void tabInTheTextBoxesMovesFocusInLayoutOrder();
    void spinFieldsTakeAsciiDigitsAndTheDecimalSeparator_data();
    void spinFieldsTakeAsciiDigitsAndTheDecimalSeparator();
    void decimalNumbersReadAsTheMinimum();
    void tabReachesTheAddedButtonsWhereTheyStand();
    void composedTextInASpinFieldIsRefusedToo();
    void closeBoxDuringABoxEndsTheProgramAfterIt();
    void closeBoxDuringARunEndsTheProgramAfterIt();
    void closeBoxWithTheRealBoxes();
    void closeBoxWhenIdleClosesAtOnce();
    void doubleClickOnTheCanvasAppendsOnePoint();
};

void WindowUseTest::captionsFitTheirRectangles() {
    WindowFixture f;
    TForm1& w = f.form();
    failures.clear();
    for (PageName page : {kMainPage, kFilePage, kEditPage, kAwasePage}) {
        w.Notebook1->setActivePage(page);
        // Rendered as on screen, so that every style and font is in place.
        QVERIFY(!w.grab().isNull());
        shoot(&w, "page-" + page.text());
        QWidget* shown = w.Notebook1->page(page);
        for (Label* l : shown->findChildren<Label*>())
            checkLabel(l);
        for (QPushButton* b : shown->findChildren<QPushButton*>())
            checkButton(b);
        for (RadioGroup* g : shown->findChildren<RadioGroup*>())
            checkRadioGroup(g);
    }
    // The texts that the entry count and the file page's caption take.
    w.Notebook1->setActivePage(kEditPage);
    for (const char* text : {"No. fo data=0", "No. of data=200"}) {
        w.Label9->setCaption(text);
        checkLabel(w.Label9);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
}

void WindowUseTest::layoutIsUnchangedByTheFont() {
    // The rectangles that the captions are fitted into stay as laid out.
    WindowFixture f;
    TForm1& w = f.form();
    const std::pair<QWidget*, QRect> placed[] = {
        {w.SpinEdit4, {104, 112, 57, 26}}, {w.SpinEdit7, {224, 8, 65, 26}},
        {w.Button29, {4, 90, 45, 25}},     {w.Button1, {112, 148, 83, 25}},
        {w.Button26, {32, 64, 33, 25}},    {w.Panel4, {72, 4, 41, 33}},
        {w.Panel5, {192, 4, 41, 33}},      {w.RadioGroup1, {312, 0, 65, 57}},
    };
    for (const auto& [widget, rect] : placed)
        QCOMPARE(widget->geometry(), rect);
    const std::pair<QWidget*, QPoint> labels[] = {
        {w.Label4, {8, 112}}, {w.Label8, {176, 8}}, {w.Label10, {16, 8}}, {w.Label11, {128, 8}}};
    for (const auto& [label, at] : labels)
        QCOMPARE(label->pos(), at);
}

void WindowUseTest::tabInTheTextBoxesMovesFocusInLayoutOrder() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    const QList<QWidget*> editOrder = {
        w.Memo2,
        w.SpinEdit7->lineEdit(),
        w.SpinEdit5->lineEdit(),
        w.SpinEdit6->lineEdit(),
        w.Button10,
        w.Button11,
        w.Button12,
        w.Button14,
        w.Button15,
        w.Edit4,
        w.FileListBox2,
        w.ImportSvgButton,
        w.Button7,
        w.Button8,
        w.Button13,
        w.Button9,
        w.Button25,
        w.Button26,
        w.Button27,
        w.Button28,
        w.RadioGroup1->button(0),
        w.Button20,
        w.Button23,
        w.Button24,
        w.Button29,
        w.Button30,
        w.Button31,
        w.StrokeTolerance,
    };
    w.Memo2->setFocus();
    QTest::keyClicks(w.Memo2, "10,20");
    for (int i = 1; i <= editOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), editOrder[i % editOrder.size()]);
    }
    QTest::keyClick(w.Memo2, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.StrokeTolerance));
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"10,20"});
    f.click(w.Button15);
    QVERIFY(f.dialogs.errors.isEmpty());

    w.Notebook1->setActivePage(kAwasePage);
    w.Memo3->setFocus();
    QTest::keyClick(w.Memo3, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Button17));
    w.Memo3->setFocus();
    QTest::keyClick(w.Memo3, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.SG1));
    QCOMPARE(w.Memo3->toPlainText(), QString());
}

void WindowUseTest::spinFieldsTakeAsciiDigitsAndTheDecimalSeparator_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii digits") << "C"
                                  << "42"
                                  << "42";
    QTest::newRow("sign") << "C"
                          << "-7"
                          << "-7";
    QTest::newRow("plus") << "C"
                          << "+7"
                          << "+7";
    QTest::newRow("full-width") << "C" << QString::fromUtf8("１２") << "1";
    QTest::newRow("arabic-indic") << "C" << QString::fromUtf8("٣") << "1";
    QTest::newRow("extended arabic-indic") << "C" << QString::fromUtf8("۴۵") << "1";
    QTest::newRow("devanagari") << "C" << QString::fromUtf8("७") << "1";
    QTest::newRow("letters") << "C"
                             << "ab"
                             << "1";
    QTest::newRow("mixed") << "C" << QString::fromUtf8("1２3") << "13";
    QTest::newRow("decimal point") << "C"
                                   << "2.5"
                                   << "2.5";
    QTest::newRow("comma where the point separates") << "C"
                                                     << "2,5"
                                                     << "25";
    QTest::newRow("decimal comma") << "de_DE"
                                   << "2,5"
                                   << "2,5";
    QTest::newRow("point where the comma separates") << "de_DE"
                                                     << "2.5"
                                                     << "25";
}

void WindowUseTest::spinFieldsTakeAsciiDigitsAndTheDecimalSeparator() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const QLocale old;
    QLocale::setDefault(QLocale(locale));
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    typeOver(w.SpinEdit7->lineEdit(), typed);
    QLocale::setDefault(old);
    QCOMPARE(w.SpinEdit7->text(), shown);
    QLocale::setDefault(QLocale(locale));
    // The frame count that once read full-width digits as its minimum.
    typeOver(w.SpinEdit4->lineEdit(), typed);
    QLocale::setDefault(old);
    QCOMPARE(w.SpinEdit4->text(), shown == "1" ? QString("10") : shown.left(3));
}

// A number with a decimal separator is no integer: the field reads as its
// minimum, as any text that is no integer does.
void WindowUseTest::decimalNumbersReadAsTheMinimum() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", crlfLines({"10,10", "10,40", "-3,-3"}));
    f.writeFile("b.dat", crlfLines({"40,10", "40,40", "-3,-3"}));
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    typeOver(w.SpinEdit4->lineEdit(), "1.5");
    typeOver(w.SpinEdit3->lineEdit(), "2.5");
    f.click(w.Button3);
    QCOMPARE(w.SpinEdit4->text(), QString("1.5"));
    QCOMPARE(w.SpinEdit3->text(), QString("2.5"));
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    QVERIFY(f.exists("010.bmp"));
    QVERIFY(!f.exists("011.bmp"));
    const QByteArray typed = f.readFile("005.bmp");

    w.SpinEdit4->setValue(10);
    w.SpinEdit3->setValue(1);
    f.click(w.Button3);
    QCOMPARE(f.readFile("005.bmp"), typed);
    w.SpinEdit3->setValue(3);
    f.click(w.Button3);
    QVERIFY(f.readFile("005.bmp") != typed);
    QCOMPARE(f.dialogs.messages, (QStringList{"Complete !", "Complete !", "Complete !"}));
}

void WindowUseTest::tabReachesTheAddedButtonsWhereTheyStand() {
    WindowFixture f;
    TForm1& w = f.form();
    auto* preview = w.findChild<QPushButton*>("PreviewButton");
    QVERIFY(preview);
    const struct {
        PageName page;
        QList<QWidget*> order;
    } pages[] = {
        {kMainPage, {w.Button3, preview, w.Button6}},
        {kAwasePage, {w.Button19, w.AutoMatchButton, w.MatchViewButton, w.Button21}},
    };
    for (const auto& p : pages) {
        w.Notebook1->setActivePage(p.page);
        p.order.first()->setFocus();
        for (QWidget* next : p.order.mid(1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        for (qsizetype i = p.order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), p.order[i]);
        }
    }
}

void WindowUseTest::composedTextInASpinFieldIsRefusedToo() {
    WindowFixture f;
    TForm1& w = f.form();
    QLineEdit* edit = w.SpinEdit4->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("１２"));
    QCoreApplication::sendEvent(edit, &composed);
    QCOMPARE(w.SpinEdit4->text(), QString("10"));
    QInputMethodEvent plain;
    plain.setCommitString("12");
    QCoreApplication::sendEvent(edit, &plain);
    QCOMPARE(w.SpinEdit4->text(), QString("12"));
}

void WindowUseTest::closeBoxDuringABoxEndsTheProgramAfterIt() {
    WindowFixture f;
    TForm1& w = f.form();
    WatchedDialogs boxes;
    setDialogs(&boxes);
    bool stayedUp = false;
    boxes.whileShown = [&] {
        pressCloseBox(&w);
        pressCloseBox(&w);
        stayedUp = w.isVisible();
    };
    f.click(w.Button3); // "Work" without files: a box
    setDialogs(&f.dialogs);
    QCOMPARE(boxes.messages, QStringList{"Begining data file is not found."});
    QVERIFY(stayedUp);
    QVERIFY(!w.isVisible());
}

// The close box pressed during "Work" ends the program once the command
// has ended: pressed while the frames are made, it stops the run (nothing
// written, no "Complete !"); pressed while "Complete !" is up, the run is
// done and the box is shown to its end.
void WindowUseTest::closeBoxDuringARunEndsTheProgramAfterIt() {
    for (const bool duringRun : {true, false}) {
        WindowFixture f;
        TForm1& w = f.form();
        const QByteArray outline = crlfLines({"10,10", "90,60", "-3,-3"});
        f.writeFile("a.dat", outline);
        w.Edit1->setText("a.dat");
        w.Edit2->setText("a.dat");
        WatchedDialogs boxes;
        setDialogs(&boxes);
        bool stayedUp = false, runDone = false;
        const auto press = [&] {
            pressCloseBox(&w);
            stayedUp = w.isVisible();
            runDone = f.exists("010.bmp");
        };
        boxes.progressAfter = std::chrono::milliseconds(0);
        if (duringRun)
            boxes.whileProgress = press;
        else
            boxes.whileShown = press;
        f.click(w.Button3);
        setDialogs(&f.dialogs);
        QCOMPARE(boxes.messages, duringRun ? QStringList() : QStringList{"Complete !"});
        QVERIFY(stayedUp);
        QCOMPARE(runDone, !duringRun);
        QCOMPARE(f.exists("010.bmp"), !duringRun);
        QVERIFY(!w.isVisible());
    }
}

void WindowUseTest::closeBoxWithTheRealBoxes() {
    // The real box keeps the window beneath from input but lets its close
    // box through. The toolkit drops a close request to a window that a
    // modal window blocks, so the box must not be modal in its sense.
    WindowFixture f;
    TForm1& w = f.form();
    setDialogs(nullptr);
    QString shown, page;
    bool upAfterClose = false;
    bool modal = true;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
        if (!box) return;
        shown = box->text();
        modal = QGuiApplication::modalWindow() != nullptr;
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                          w.Button6->mapTo(&w, w.Button6->rect().center()));
        page = w.Notebook1->ActivePage();
        pressCloseBox(&w);
        upAfterClose = w.isVisible();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Should the box not be found, it is closed all the same: no hang.
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) b->reject();
    });
    rescue.start(10000);
    f.click(w.Button3);
    setDialogs(&f.dialogs);
    QCOMPARE(shown, QString("Begining data file is not found."));
    QVERIFY(!modal);
    QCOMPARE(page, QString("main"));
    QVERIFY(upAfterClose);
    QVERIFY(!w.isVisible());
}

void WindowUseTest::closeBoxWhenIdleClosesAtOnce() {
    WindowFixture f;
    TForm1& w = f.form();
    pressCloseBox(&w);
    QVERIFY(!w.isVisible());
    QVERIFY(f.dialogs.messages.isEmpty() && f.dialogs.questions.isEmpty());
}

void WindowUseTest::doubleClickOnTheCanvasAppendsOnePoint() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    QWindow* window = w.windowHandle();
    const QPoint at = w.Image3->mapTo(&w, QPoint(37, 52));
    QTest::mouseMove(window, at);
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"37,52"});
    // Two clicks apart are two points.
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"37,52", "37,52", "37,52"}));
}

QTEST_MAIN(WindowUseTest)
#include "window_use_test.moc"
