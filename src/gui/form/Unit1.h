#pragma once
// The program's one window: every control of the five pages and every
// handler. The handlers are defined in pages/, one file per command group
// (WorkCommand, EditorCanvas, Shapes, Transforms, FileCommands,
// AlignmentCheck, AlignmentEdits, AutoMatch); this unit holds the layout,
// start-up and page navigation. What is built on the form (the preview,
// the sheet window, the histories) is installed from outside; the form
// tells of each command through `commands`.
//
// The controls keep their designer names. What each one is:
//
//   name             caption, or what it holds            page
//   AutoMatchButton  "Auto match"                         awase
//   Button1          "Begin Data" (names Edit1)           main
//   Button2          "End Data" (names Edit2)             main
//   Button3          "Work" (writes the frames)           main
//   Button4          "Exit"                               main
//   Button5          "OK" (the name into Edit1 or Edit2)  file
//   Button6          "Edit Data" (to the editor)          main
//   Button7          "Load"                               edit
//   Button8          "Save"                               edit
//   Button9          "Back"                               edit
//   Button10         "x , y" (adds SpinEdit5, SpinEdit6)  edit
//   Button11         "-1,-1" (pen-up marker)              edit
//   Button12         "-3,-3" (end marker)                 edit
//   Button13         "Clear File"                         edit
//   Button14         "Reset" (whitens the canvas)         edit
//   Button15         "ReWrite" (cleans and redraws)       edit
//   Button16         "Check" (fills the grid)             main
//   Button17         "copy"                               awase
//   Button18         "-1,-1" (inserts a pen-up)           awase
//   Button19         "Save" (both columns)                awase
//   Button20         "Circle"                             edit
//   Button21         "Back"                               awase
//   Button22         "Check" (the marker report)          awase
//   Button23         "Square"                             edit
//   Button24         "Star"                               edit
//   Button25         "Up"                                 edit
//   Button26         "Down"                               edit
//   Button27         "Left"                               edit
//   Button28         "Right"                              edit
//   Button29         "Random"                             edit
//   Button30         "1st Dat" (closes the outline)       edit
//   Button31         "Around" (turns the start point)     edit
//   Edit1            the begin file's name                main
//   Edit2            the end file's name                  main
//   Edit3            the file page's name box             file
//   Edit4            the editor's file name box           edit
//   FileListBox1     the folder's *.dat files             file
//   FileListBox2     the folder's *.dat files             edit
//   Image1           the frame preview                    main
//   Image2           under the canvas, never drawn        edit
//   Image3           the editor canvas (click: a point)   edit
//   Label1, Label2   "x=160", "y=120" (the frame size)    main
//   Label3           "Line Width" (SpinEdit3)             main
//   Label4           "No. of frames" (SpinEdit4)          main
//   Label5           "Frame Size"                         main
//   Label6           "File name"                          file
//   Label7           "x , y data" (SpinEdit5, SpinEdit6)  edit
//   Label8           "x,y inc." (SpinEdit7)               edit
//   Label9           the entry count                      edit
//   Label10          "File No." (Panel4)                  awase
//   Label11          "Data No." (Panel5)                  awase
//   Label12          "New File Name" (Panel11)            main
//   MatchViewButton  "Match view"                         awase
//   Memo1            scratch of the file loads, unseen    work
//   Memo2            the editor's lines                   edit
//   Memo3            the marker report                    awase
//   Notebook1        the five pages
//   Panel1           the frame settings                   main
//   Panel2           "Begin Data" or "End Data": the      file
//                    button that opened the page
//   Panel3           holds Panel4, Panel5                 awase
//   Panel4, Panel5   the grid cell the edits act on       awase
//   Panel6           the editor's file commands           edit
//   Panel7           the moves                            edit
//   Panel8           the shapes                           edit
//   Panel9           "1st Dat", "Around"                  edit
//   Panel10          the export                           main
//   Panel11          the export's name prefix             main
//   RadioGroup1      "Round": 1 or 10                     edit
//   SG1              the alignment grid                   awase
//   SpinEdit1        the frame width, hidden              main
//   SpinEdit2        the frame height, hidden             main
//   SpinEdit3        the line width, 1-3                  main
//   SpinEdit4        the number of frames                 main
//   SpinEdit5        the point's x                        edit
//   SpinEdit6        the point's y                        edit
//   SpinEdit7        the step of SpinEdit5 and SpinEdit6  edit
//   SpinEdit8        the exported step, 0 for none        main
//   StrokeTolerance  the tolerance of dragged strokes     edit
//   ImportSvgButton  "Import SVG…"                        edit
#include <QPoint>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "widgets/Commands.h"
#include "widgets/Controls.h"

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace vellumo {
class SpinEdit;
class Memo;
class FileListBox;
class Image;
class Panel;
class Label;
class RadioGroup;
class Notebook;
class StringGrid;
class MatchView;
} // namespace vellumo

// Notebook1's pages. "main" is built with the form, the others when first
// reached.
inline constexpr vellumo::PageName kMainPage{"main"};
inline constexpr vellumo::PageName kFilePage{"file"};
inline constexpr vellumo::PageName kWorkPage{"work"};
inline constexpr vellumo::PageName kEditPage{"edit"};
inline constexpr vellumo::PageName kAwasePage{"awase"};

// The last pointer position over the editor canvas or the alignment grid.
extern std::int32_t MouseX;
extern std::int32_t MouseY;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Page container and pages.
    vellumo::Notebook* Notebook1;

    // Page "main".
    vellumo::Panel* Panel1;
    vellumo::Label* Label5;
    vellumo::Label* Label1;
    vellumo::Label* Label2;
    vellumo::Label* Label3;
    vellumo::Label* Label4;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QPushButton* Button16;
    QPushButton* Button3;
    QPushButton* Button6;
    QPushButton* Button4;
    vellumo::SpinEdit* SpinEdit1;
    vellumo::SpinEdit* SpinEdit2;
    vellumo::SpinEdit* SpinEdit3;
    vellumo::SpinEdit* SpinEdit4;
    vellumo::Panel* Panel10;
    vellumo::Label* Label12;
    vellumo::Panel* Panel11;
    vellumo::SpinEdit* SpinEdit8;
    vellumo::Image* Image1;

    // Page "file".
    vellumo::OnPage<vellumo::Panel> Panel2{Notebook1, kFilePage};
    vellumo::OnPage<vellumo::FileListBox> FileListBox1{Notebook1, kFilePage};
    vellumo::OnPage<QLineEdit> Edit3{Notebook1, kFilePage};
    vellumo::OnPage<QPushButton> Button5{Notebook1, kFilePage};
    vellumo::OnPage<vellumo::Label> Label6{Notebook1, kFilePage};

    // Page "work".
    vellumo::OnPage<vellumo::Memo> Memo1{Notebook1, kWorkPage};

    // Page "edit".
    vellumo::OnPage<vellumo::Memo> Memo2{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::SpinEdit> SpinEdit7{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::SpinEdit> SpinEdit5{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::SpinEdit> SpinEdit6{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button10{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button11{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button12{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button14{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button15{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Panel> Panel6{Notebook1, kEditPage};
    vellumo::OnPage<QLineEdit> Edit4{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::FileListBox> FileListBox2{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button7{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button8{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button13{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button9{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Panel> Panel7{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button25{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button26{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button27{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button28{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::RadioGroup> RadioGroup1{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Panel> Panel8{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button20{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button23{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button24{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button29{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Panel> Panel9{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button30{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> Button31{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Label> Label8{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Label> Label7{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Label> Label9{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Image> Image2{Notebook1, kEditPage};
    vellumo::OnPage<vellumo::Image> Image3{Notebook1, kEditPage};
    // Added in the page's free space: beside the canvas, the tolerance of
    // the strokes drawn on it; beside "Load", "Import SVG…".
    vellumo::OnPage<vellumo::Label> StrokeToleranceLabel{Notebook1, kEditPage};
    vellumo::OnPage<QDoubleSpinBox> StrokeTolerance{Notebook1, kEditPage};
    vellumo::OnPage<QPushButton> ImportSvgButton{Notebook1, kEditPage};

    // Page "awase".
    vellumo::OnPage<vellumo::StringGrid> SG1{Notebook1, kAwasePage};
    vellumo::OnPage<vellumo::Memo> Memo3{Notebook1, kAwasePage};
    vellumo::OnPage<QPushButton> Button17{Notebook1, kAwasePage};
    vellumo::OnPage<QPushButton> Button18{Notebook1, kAwasePage};
    vellumo::OnPage<QPushButton> Button22{Notebook1, kAwasePage};
    vellumo::OnPage<QPushButton> Button19{Notebook1, kAwasePage};
    vellumo::OnPage<QPushButton> Button21{Notebook1, kAwasePage};
    vellumo::OnPage<vellumo::Panel> Panel3{Notebook1, kAwasePage};
    vellumo::OnPage<vellumo::Label> Label10{Notebook1, kAwasePage};
    vellumo::OnPage<vellumo::Panel> Panel4{Notebook1, kAwasePage};
    vellumo::OnPage<vellumo::Label> Label11{Notebook1, kAwasePage};
    vellumo::OnPage<vellumo::Panel> Panel5{Notebook1, kAwasePage};
    // Added in the page's free space, below "Save".
    vellumo::OnPage<QPushButton> AutoMatchButton{Notebook1, kAwasePage};
    vellumo::OnPage<QPushButton> MatchViewButton{Notebook1, kAwasePage};

    // Its own window, made when first opened.
    vellumo::MatchView* MatchView1 = nullptr;

    // Told when each command of the window starts and ends: a button
    // pressed, a point clicked on the editor canvas.
    vellumo::CommandNotices commands;

    // Start-up and navigation.
    void FormCreate(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button6Click(QObject* Sender);
    void Button9Click(QObject* Sender);
    void Button21Click(QObject* Sender);
    void Button4Click(QObject* Sender);

    // Frame settings and the frame run.
    void Action1Execute(QObject* Sender);
    void Action4Execute(QObject* Sender);
    void Action5Execute(QObject* Sender);
    void SpinEdit1Change(QObject* Sender);
    void SpinEdit2Change(QObject* Sender);
    void SpinEdit4Change(QObject* Sender);
    void Button3Click(QObject* Sender);

    // Editor canvas and point entry.
    void Action2Execute(QObject* Sender);
    void Button10Click(QObject* Sender);
    void Button11Click(QObject* Sender);
    void Button12Click(QObject* Sender);
    void SpinEdit7Change(QObject* Sender);
    void Image3MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Image3Click(QObject* Sender);
    void Button14Click(QObject* Sender);
    void Button15Click(QObject* Sender);
    void Memo2Change(QObject* Sender);
    void Button13Click(QObject* Sender);

    // Strokes drawn on the canvas, drawings brought in.
    void Image3Drag(QObject* Sender, const std::vector<QPoint>& Path, std::size_t From);
    void Image3Stroke(QObject* Sender, const std::vector<QPoint>& Path);
    void ImportSvgButtonClick(QObject* Sender);

    // Shapes.
    void Button20Click(QObject* Sender);
    void Button23Click(QObject* Sender);
    void Button24Click(QObject* Sender);
    void Button29Click(QObject* Sender);

    // Moves, closing and start-point rotation.
    void Button25Click(QObject* Sender);
    void Button26Click(QObject* Sender);
    void Button27Click(QObject* Sender);
    void Button28Click(QObject* Sender);
    void Button30Click(QObject* Sender);
    void Button31Click(QObject* Sender);

    // Editor file commands.
    void Button7Click(QObject* Sender);
    void Button8Click(QObject* Sender);

    // Alignment page.
    void Button16Click(QObject* Sender);
    void Button22Click(QObject* Sender);
    void SG1SelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);
    void SG1MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button17Click(QObject* Sender);
    void Button18Click(QObject* Sender);
    void Button19Click(QObject* Sender);
    void AutoMatchButtonClick(QObject* Sender);
    void MatchViewButtonClick(QObject* Sender);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closePending_ = false;
    void TransferPoints(std::int32_t Direction);
    bool HasX(std::int32_t v);
    bool HasY(std::int32_t v);
    void ShiftX(std::int32_t s);
    void ShiftY(std::int32_t s);

    void openFilePage(QPushButton* opener);
    void buildMainPage(QWidget* page);
    void buildFilePage(QWidget* page);
    void buildWorkPage(QWidget* page);
    void buildEditPage(QWidget* page);
    void buildAwasePage(QWidget* page);
    using Click = std::pair<QPushButton*, void (TForm1::*)(QObject*)>;
    void connectClicks(std::initializer_list<Click> clicks);
};
