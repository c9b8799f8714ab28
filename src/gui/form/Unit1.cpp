/*
 * Builds TForm1's fixed 549x414 window on a notebook. Page "main" is built at once; pages file,
 * work, edit and awase are built by callbacks handed to addPage. Small helpers in the anonymous
 * namespace name, place and set up each control, and every button shares one style with narrow
 * margins. Each button press goes through connectClicks into a CommandScope, so `commands` hears
 * when it starts and ends. The navigation handlers only switch pages and fill names. closeEvent
 * holds back a close asked for while a command runs until afterCommand calls back.
 */
#include "form/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <string>

#include "Version.h"
#include "frames/FrameSize.h"
#include "widgets/Commands.h"
#include "widgets/Controls.h"
#include "widgets/FileListBox.h"
#include "widgets/Guard.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"
#include "widgets/SpinEdit.h"
#include "widgets/StringGrid.h"

using namespace vellumo;

namespace {

// The layout's font family is not found on Linux; IPA P Gothic stands in for
// it at the same character heights. Its Latin letters are wider than those
// the layout was drawn with ("No. of frames" ran under its spin field,
// "Random" out of its button), so it is condensed, more at the small size,
// until every laid-out rectangle holds its caption.
constexpr const char* kFontFamily = "IPAPGothic";

// Sets the pixel height, then the stretch: 85 percent at 12 px or below, 90 above. So smallFont's
// 12 px gets 85 and the form's 16 px gets 90.
QFont layoutFont(int pixelHeight) {
    QFont f(QString::fromLatin1(kFontFamily));
    f.setPixelSize(pixelHeight);
    f.setStretch(pixelHeight <= 12 ? 85 : 90);
    return f;
}

// Names and places the widget in its parent's coordinates and hands back the same pointer as W, so
// each helper keeps the control's own type without a cast.
template <class W> W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// The layout's buttons are sized to their captions with the thin margins
// of the platform it was drawn on; the toolkit's wider margins would clip
// captions such as "Random".
class CompactButtons : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // Only the button margin is narrowed, to 2 pixels; every other metric comes from the base
        // style.
        if (metric == PM_ButtonMargin) return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QPushButton* button(QWidget* parent, const char* name, int x, int y, int w, int h,
                    const char* caption) {
    // A function-local static made on the first call and shared by every button. It is never
    // deleted, so it outlives each button that points at it; QWidget::setStyle does not take
    // ownership.
    static CompactButtons* style = new CompactButtons;
    auto* b = place(new QPushButton(QString::fromLatin1(caption), parent), name, x, y, w, h);
    b->setStyle(style);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w, int h,
                const char* text = "") {
    return place(new QLineEdit(QString::fromLatin1(text), parent), name, x, y, w, h);
}

// Only the position is set here; the label's size is left to the Label class.
Label* label(QWidget* parent, const char* name, int x, int y, const char* text) {
    auto* l = new Label(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    return l;
}

Panel* panel(QWidget* parent, const char* name, int x, int y, int w, int h,
             Panel::Bevel bevel = Panel::Bevel::Raised) {
    return place(new Panel(parent, bevel), name, x, y, w, h);
}

// The limits are set before the starting text. A spin made with min and max 0 holds only its
// starting value until a handler raises its limits.
SpinEdit* spin(QWidget* parent, const char* name, int x, int y, int w, int h, int value, int min,
               int max) {
    auto* s = place(new SpinEdit(parent), name, x, y, w, h);
    s->setMinValue(min);
    s->setMaxValue(max);
    s->setText(QString::number(value));
    return s;
}

Image* image(QWidget* parent, const char* name, int x, int y, int w, int h) {
    return place(new Image(parent), name, x, y, w, h);
}

Memo* memo(QWidget* parent, const char* name, int x, int y, int w, int h) {
    return place(new Memo(parent), name, x, y, w, h);
}

// Lists only *.dat files, writes the chosen name into nameBox, and uses 16-pixel rows.
FileListBox* fileList(QWidget* parent, const char* name, int x, int y, int w, int h,
                      QLineEdit* nameBox) {
    auto* f = place(new FileListBox(parent), name, x, y, w, h);
    f->setMask(QStringLiteral("*.dat"));
    f->setFileEdit(nameBox);
    f->setItemHeight(16);
    return f;
}

void smallFont(QWidget* w) {
    w->setFont(layoutFont(12));
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vellumo"));
    // No maximize hint is given, and the size is fixed just below, so the window keeps the
    // laid-out size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(549, 414);
    setFont(layoutFont(16));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    // The notebook covers the whole form; every page's coordinates are relative to it.
    Notebook1 = place(new Notebook(this), "Notebook1", 0, 0, 549, 414);
    // Built at once, unlike the others, because FormCreate, called at the end, activates and uses
    // this page straight away.
    buildMainPage(Notebook1->addPage(kMainPage));
    // The other pages get their controls when first reached (shown, or a
    // control of theirs used by a command), which keeps start-up short.
    Notebook1->addPage(kFilePage, [this](QWidget* page) { buildFilePage(page); });
    Notebook1->addPage(kWorkPage, [this](QWidget* page) { buildWorkPage(page); });
    Notebook1->addPage(kEditPage, [this](QWidget* page) { buildEditPage(page); });
    Notebook1->addPage(kAwasePage, [this](QWidget* page) { buildAwasePage(page); });
    Notebook1->setCurrentIndex(0);
    // Runs last, after every page has been registered, since it activates page "main" and runs
    // Action1Execute.
    FormCreate(this);
}

// The controls outlive this part of the window while it is torn down; a
// focus change then must not run a handler on a window that is gone.
TForm1::~TForm1() {
    // findChildren reaches only controls that exist, so pages never built are skipped. Clearing
    // the callbacks keeps later focus or change events from calling back into a half-destroyed
    // form.
    for (auto* s : findChildren<SpinEdit*>())
        s->onChange = nullptr;
    for (auto* m : findChildren<Memo*>()) {
        m->onChange = nullptr;
        m->onTyped = nullptr;
    }
    for (auto* i : findChildren<Image*>()) {
        i->onMouseMove = nullptr;
        i->onClick = nullptr;
        i->onDrag = nullptr;
        i->onStroke = nullptr;
    }
    // peek is used because the grid may not exist: the null check covers an awase page never
    // reached.
    if (StringGrid* grid = SG1.peek()) {
        grid->onSelectCell = nullptr;
        grid->onMouseMove = nullptr;
    }
}

void TForm1::buildMainPage(QWidget* page) {
    Panel1 = panel(page, "Panel1", 0, 0, 201, 414);
    Label5 = label(Panel1, "Label5", 8, 8, "Frame Size");
    // The captions take their numbers from kFrameWidth and kFrameHeight, the same values the
    // hidden SpinEdit1 and SpinEdit2 hold.
    Label1 = label(Panel1, "Label1", 16, 32, ("x=" + std::to_string(kFrameWidth)).c_str());
    Label2 = label(Panel1, "Label2", 16, 56, ("y=" + std::to_string(kFrameHeight)).c_str());
    Label3 = label(Panel1, "Label3", 8, 80, "Line Width");
    Label4 = label(Panel1, "Label4", 8, 112, "No. of frames");
    Edit1 = edit(Panel1, "Edit1", 8, 148, 97, 24);
    Button1 = button(Panel1, "Button1", 112, 148, 83, 25, "Begin Data");
    Edit2 = edit(Panel1, "Edit2", 8, 180, 97, 24);
    Button2 = button(Panel1, "Button2", 112, 180, 83, 25, "End Data");
    Button16 = button(Panel1, "Button16", 112, 228, 81, 25, "Check");
    Button3 = button(Panel1, "Button3", 112, 272, 81, 25, "Work");
    Button6 = button(Panel1, "Button6", 112, 312, 81, 25, "Edit Data");
    Button4 = button(Panel1, "Button4", 112, 384, 83, 25, "Exit");
    // These hidden spins have the range 0..0 and keep the frame width and height; Button6Click
    // reads them as the editor's point limits.
    SpinEdit1 = spin(Panel1, "SpinEdit1", 88, 16, 65, 26, kFrameWidth, 0, 0);
    SpinEdit1->hide();
    SpinEdit2 = spin(Panel1, "SpinEdit2", 88, 48, 65, 26, kFrameHeight, 0, 0);
    SpinEdit2->hide();
    // Line width, 1 to 3, starting at 2, left out of the tab order.
    SpinEdit3 = spin(Panel1, "SpinEdit3", 104, 80, 57, 26, 2, 1, 3);
    SpinEdit3->setTabStop(false);
    // Starts at the minimum frame count; at most three digits can be typed.
    SpinEdit4 = spin(Panel1, "SpinEdit4", 104, 112, 57, 26, kMinFrames, kMinFrames, kMaxFrames);
    SpinEdit4->setMaxLength(3);
    SpinEdit4->setTabStop(false);

    Panel10 = panel(page, "Panel10", 208, 264, 265, 41);
    smallFont(Panel10);
    Label12 = label(Panel10, "Label12", 64, 4, "New File Name");
    Panel11 = panel(Panel10, "Panel11", 64, 16, 193, 17, Panel::Bevel::Sunken);
    // The exported step, 0 to 9, where 0 means nothing is exported.
    SpinEdit8 = spin(Panel10, "SpinEdit8", 8, 8, 49, 21, 0, 0, 9);

    Image1 = image(page, "Image1", 217, 17, 168, 144);

    connectClicks({{Button1, &TForm1::Button1Click},
                   {Button2, &TForm1::Button2Click},
                   {Button3, &TForm1::Button3Click},
                   {Button4, &TForm1::Button4Click},
                   {Button6, &TForm1::Button6Click},
                   {Button16, &TForm1::Button16Click}});
    // Change handlers are called directly by the controls, so a failure in
    // one ends the command that changed the control.
    SpinEdit1->onChange = [this] { SpinEdit1Change(this); };
    SpinEdit2->onChange = [this] { SpinEdit2Change(this); };
    SpinEdit4->onChange = [this] { SpinEdit4Change(this); };
}

void TForm1::buildFilePage(QWidget* page) {
    Panel2 = panel(page, "Panel2", 16, 8, 145, 33);
    // The name box is made before the list that writes into it, but the list
    // comes first in the focus order.
    auto* nameBox = new QLineEdit(QStringLiteral("*.dat"));
    FileListBox1 = fileList(page, "FileListBox1", 16, 48, 145, 353, nameBox);
    // Reparented only after the list exists, so it follows the list among the page's children.
    nameBox->setParent(page);
    Edit3 = place(nameBox, "Edit3", 176, 48, 121, 24);
    Button5 = button(page, "Button5", 224, 88, 75, 25, "OK");
    Label6 = label(page, "Label6", 176, 24, "File name");
    connectClicks({{Button5, &TForm1::Button5Click}});
}

void TForm1::buildWorkPage(QWidget* page) {
    Memo1 = memo(page, "Memo1", 40, 16, 257, 265);
}

void TForm1::buildEditPage(QWidget* page) {
    Memo2 = memo(page, "Memo2", 0, 0, 145, 414);
    // Text typed into the editor's lines goes in directly, without input-method composition.
    Memo2->setAttribute(Qt::WA_InputMethodEnabled, false);
    SpinEdit7 = spin(page, "SpinEdit7", 224, 8, 65, 26, 1, 1, 100);
    // The range stays 0..0 until Button6Click raises the maximums to the frame size.
    SpinEdit5 = spin(page, "SpinEdit5", 168, 64, 65, 26, 0, 0, 0);
    SpinEdit6 = spin(page, "SpinEdit6", 240, 64, 65, 26, 0, 0, 0);
    Button10 = button(page, "Button10", 312, 64, 67, 25, "x , y");
    Button11 = button(page, "Button11", 240, 96, 67, 25, "-1,-1");
    Button12 = button(page, "Button12", 312, 96, 67, 25, "-3,-3");
    Button14 = button(page, "Button14", 152, 280, 41, 25, "Reset");
    smallFont(Button14);
    Button15 = button(page, "Button15", 196, 280, 53, 25, "ReWrite");
    smallFont(Button15);

    Panel6 = panel(page, "Panel6", 388, 0, 161, 414);
    // Made with its parent before its list, so here the name box comes before the list, unlike on
    // page file.
    auto* nameBox = new QLineEdit(QStringLiteral("*.dat"), Panel6);
    Edit4 = place(nameBox, "Edit4", 8, 8, 145, 24);
    FileListBox2 = fileList(Panel6, "FileListBox2", 8, 40, 145, 217, Edit4);
    Button7 = button(Panel6, "Button7", 78, 264, 75, 25, "Load");
    Button8 = button(Panel6, "Button8", 78, 296, 75, 25, "Save");
    Button13 = button(Panel6, "Button13", 78, 336, 75, 25, "Clear File");
    Button9 = button(Panel6, "Button9", 78, 376, 75, 25, "Back");

    Panel7 = panel(page, "Panel7", 152, 312, 97, 97);
    smallFont(Panel7);
    Button25 = button(Panel7, "Button25", 32, 8, 33, 25, "Up");
    Button26 = button(Panel7, "Button26", 32, 64, 33, 25, "Down");
    Button27 = button(Panel7, "Button27", 4, 36, 37, 25, "Left");
    Button28 = button(Panel7, "Button28", 56, 36, 33, 25, "Right");

    RadioGroup1 = place(
        new RadioGroup(QStringLiteral("Round"), {QStringLiteral("1"), QStringLiteral("10")}, page),
        "RadioGroup1", 312, 0, 65, 57);
    // Starts on item 0, the caption "1".
    RadioGroup1->setItemIndex(0);

    Panel8 = panel(page, "Panel8", 256, 288, 57, 121);
    smallFont(Panel8);
    Button20 = button(Panel8, "Button20", 4, 6, 45, 25, "Circle");
    Button23 = button(Panel8, "Button23", 4, 34, 45, 25, "Square");
    Button24 = button(Panel8, "Button24", 4, 62, 45, 25, "Star");
    Button29 = button(Panel8, "Button29", 4, 90, 45, 25, "Random");

    Panel9 = panel(page, "Panel9", 320, 128, 65, 281);
    Button30 = button(Panel9, "Button30", 4, 8, 57, 25, "1st Dat");
    Button31 = button(Panel9, "Button31", 4, 40, 57, 25, "Around");

    Label8 = label(page, "Label8", 176, 8, "x,y inc.");
    Label7 = label(page, "Label7", 176, 40, "x , y data");
    Label9 = label(page, "Label9", 160, 136, "Label9");
    Image2 = image(page, "Image2", 152, 152, kFrameWidth, kFrameHeight);
    // Same rectangle as Image2 but made later, so as the later sibling it is drawn above Image2
    // and receives the pointer.
    Image3 = image(page, "Image3", 152, 152, kFrameWidth, kFrameHeight);
    StrokeToleranceLabel = label(Panel9, "StrokeToleranceLabel", 4, 76, "Tolerance");
    smallFont(StrokeToleranceLabel);
    // Range 0.5 to 5 pixels in half-pixel steps, shown with one decimal, starting at 1.
    StrokeTolerance = place(new QDoubleSpinBox(Panel9), "StrokeTolerance", 4, 94, 57, 24);
    StrokeTolerance->setRange(0.5, 5);
    StrokeTolerance->setSingleStep(0.5);
    StrokeTolerance->setDecimals(1);
    StrokeTolerance->setValue(1);
    StrokeTolerance->setToolTip(
        QStringLiteral("How far in pixels a stroke drawn on the canvas may stray from the path"));
    ImportSvgButton = button(Panel6, "ImportSvgButton", 8, 264, 67, 25, "");
    // The caption is set here, not through button(), because button() reads its text as Latin-1.
    // The ellipsis is outside Latin-1, and its UTF-8 bytes would come out as other characters.
    ImportSvgButton->setText(QStringLiteral("Import SVG…"));
    // The small font, condensed a little more: the layout's font draws the
    // ellipsis full width.
    QFont condensed = layoutFont(12);
    condensed.setStretch(80);
    ImportSvgButton->setFont(condensed);
    // Tab reaches each where it stands, the laid-out order kept.
    setTabOrder(Button31, StrokeTolerance);
    // Each call puts the second widget right after the first in the tab order, so the added
    // controls sit where they are drawn.
    setTabOrder(FileListBox2, ImportSvgButton);

    connectClicks({{Button7, &TForm1::Button7Click},
                   {Button8, &TForm1::Button8Click},
                   {Button9, &TForm1::Button9Click},
                   {Button10, &TForm1::Button10Click},
                   {Button11, &TForm1::Button11Click},
                   {Button12, &TForm1::Button12Click},
                   {Button13, &TForm1::Button13Click},
                   {Button14, &TForm1::Button14Click},
                   {Button15, &TForm1::Button15Click},
                   {Button20, &TForm1::Button20Click},
                   {Button23, &TForm1::Button23Click},
                   {Button24, &TForm1::Button24Click},
                   {Button25, &TForm1::Button25Click},
                   {Button26, &TForm1::Button26Click},
                   {Button27, &TForm1::Button27Click},
                   {Button28, &TForm1::Button28Click},
                   {Button29, &TForm1::Button29Click},
                   {Button30, &TForm1::Button30Click},
                   {Button31, &TForm1::Button31Click},
                   {ImportSvgButton, &TForm1::ImportSvgButtonClick}});
    SpinEdit7->onChange = [this] { SpinEdit7Change(this); };
    Memo2->onChange = [this] { Memo2Change(this); };
    // Pointer moves and drag updates open no command scope; only the click and the finished stroke
    // do, each under its own name.
    Image3->onMouseMove = [this](int x, int y) { Image3MouseMove(this, {}, x, y); };
    Image3->onClick = [this] {
        CommandScope command(commands, Image3, QStringLiteral("Point"));
        Image3Click(this);
    };
    Image3->onDrag = [this](const std::vector<QPoint>& path, std::size_t from) {
        Image3Drag(this, path, from);
    };
    Image3->onStroke = [this](const std::vector<QPoint>& path) {
        CommandScope command(commands, Image3, QStringLiteral("Stroke"));
        Image3Stroke(this, path);
    };
    // The page starts cleared, as "Clear File" leaves it.
    Button13Click(this);
}

void TForm1::buildAwasePage(QWidget* page) {
    // Three columns and 202 rows.
    SG1 = place(new StringGrid(3, 202, page), "SG1", 0, 0, 241, 414);
    SG1->setDefaultColWidth(70);
    SG1->setDefaultRowHeight(24);
    SG1->setRowHeight(8, 22);
    // The last row, index 201, exists but is not shown.
    SG1->setRowShown(201, false);
    Memo3 = memo(page, "Memo3", 248, 56, 185, 353);
    Button17 = button(page, "Button17", 464, 56, 75, 25, "copy");
    Button18 = button(page, "Button18", 464, 88, 75, 25, "-1,-1");
    Button22 = button(page, "Button22", 464, 128, 75, 25, "Check");
    Button19 = button(page, "Button19", 464, 176, 75, 25, "Save");
    Button21 = button(page, "Button21", 464, 384, 75, 25, "Back");
    Panel3 = panel(page, "Panel3", 248, 8, 241, 41);
    Label10 = label(Panel3, "Label10", 16, 8, "File No.");
    Panel4 = panel(Panel3, "Panel4", 72, 4, 41, 33, Panel::Bevel::Sunken);
    Label11 = label(Panel3, "Label11", 128, 8, "Data No.");
    Panel5 = panel(Panel3, "Panel5", 192, 4, 41, 33, Panel::Bevel::Sunken);
    AutoMatchButton = button(page, "AutoMatchButton", 464, 216, 75, 25, "Auto match");
    MatchViewButton = button(page, "MatchViewButton", 464, 248, 75, 25, "Match view");
    // Their captions are longer than the laid-out buttons'.
    smallFont(AutoMatchButton);
    // Both buttons get the 12-pixel condensed font so their captions fit the laid-out width.
    smallFont(MatchViewButton);
    // Tab reaches them after "Save" and before "Back", where they stand.
    setTabOrder(Button19, AutoMatchButton);
    setTabOrder(AutoMatchButton, MatchViewButton);
    setTabOrder(MatchViewButton, Button21);

    connectClicks({{Button17, &TForm1::Button17Click},
                   {Button18, &TForm1::Button18Click},
                   {Button19, &TForm1::Button19Click},
                   {Button21, &TForm1::Button21Click},
                   {Button22, &TForm1::Button22Click},
                   {AutoMatchButton, &TForm1::AutoMatchButtonClick},
                   {MatchViewButton, &TForm1::MatchViewButtonClick}});
    // The grid's callbacks are forwarded with the form as Sender; the grid's allow flag is passed
    // by reference, so SG1SelectCell can refuse the cell.
    SG1->onSelectCell = [this](int c, int r, bool& allow) { SG1SelectCell(this, c, r, allow); };
    SG1->onMouseMove = [this](int x, int y) { SG1MouseMove(this, {}, x, y); };
}

// Each press is one command, named by the button's caption.
void TForm1::connectClicks(std::initializer_list<Click> clicks) {
    // The pair is copied into the lambda as b and h, because structured bindings cannot be
    // captured directly before C++20.
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, guarded([this, b = b, h = handler] {
                    // The scope lasts for the handler call. It is named with the caption read at
                    // the moment of the press, so a caption changed later names the later presses.
                    CommandScope command(commands, b, b->text());
                    (this->*h)(this);
                }));
}

// Start-up: page "main" shown, its preview sized, the version in the title.
void TForm1::FormCreate(QObject*) {
    // Shows page "main" before Action1Execute runs.
    Notebook1->setActivePage(kMainPage);
    Action1Execute(this);
    // Appends to the title set in the constructor, so it must run only once.
    setWindowTitle(windowTitle() + QStringLiteral(" Version") + qtext(kTitleVersion));
}

// The file page's caption records which of the two names "OK" fills.
void TForm1::openFilePage(QPushButton* opener) {
    // The list is refreshed before the page shows, so files written since the last visit appear.
    FileListBox1->Update();
    Notebook1->setActivePage(kFilePage);
    // Button5Click compares this caption with each button's text to choose which edit gets the
    // name.
    Panel2->setCaption(opener->text());
    Action5Execute(this);
}

// "Begin Data"
void TForm1::Button1Click(QObject*) {
    openFilePage(Button1);
}

// "End Data"
void TForm1::Button2Click(QObject*) {
    openFilePage(Button2);
}

// "OK"
void TForm1::Button5Click(QObject*) {
    // The two checks are independent. A caption matching neither button fills no edit, but the
    // page still returns to "main".
    if (Panel2->Caption() == Button2->text()) Edit2->setText(Edit3->text());
    if (Panel2->Caption() == Button1->text()) Edit1->setText(Edit3->text());
    Notebook1->setActivePage(kMainPage);
}

// "Edit Data"
void TForm1::Button6Click(QObject*) {
    FileListBox2->Update();
    Notebook1->setActivePage(kEditPage);
    // The point spins' maximums become the frame size, 160 and 120 by the captions "x=160" and
    // "y=120", so entered points stay inside the frame.
    SpinEdit5->setMaxValue(SpinEdit1->Value());
    SpinEdit6->setMaxValue(SpinEdit2->Value());
}

// "Back"
void TForm1::Button9Click(QObject*) {
    Notebook1->setActivePage(kMainPage);
}

// "Back"
void TForm1::Button21Click(QObject*) {
    Notebook1->setActivePage(kMainPage);
}

// "Exit"
void TForm1::Button4Click(QObject*) {
    // close() goes through closeEvent, so pressing "Exit" during a command waits for that command
    // the same way.
    close();
}

// The close box pressed during a command (a frame run, or while one of its
// boxes is up) ends the program once that command has finished, instead of
// being lost; a run asks to stop at it (LongWork), so that is soon.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!commandRunning()) {
        // With no command running, the close goes ahead as normal.
        QWidget::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open until the callback below runs.
    event->ignore();
    // Further presses while a close is pending add no second callback.
    if (closePending_) return;
    closePending_ = true;
    // The QPointer becomes null if the form is destroyed before the callback runs, and the
    // callback then does nothing.
    afterCommand([form = QPointer<TForm1>(this)] {
        if (!form) return;
        // Cleared before close(), so if close() is still held back, a new callback can be queued.
        form->closePending_ = false;
        form->close();
    });
}
