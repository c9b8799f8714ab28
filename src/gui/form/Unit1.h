#pragma once
// The program's one window: every control of the five pages and every
// handler. The handlers are defined in pages/, one file per command group
// (WorkCommand, EditorCanvas, Shapes, Transforms, FileCommands,
// AlignmentCheck, AlignmentEdits, AutoMatch); this unit holds the layout,
// start-up and page navigation.
#include <QPoint>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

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
    vellumo::OnPage<vellumo::Panel> Panel2{Notebook1, "file"};
    vellumo::OnPage<vellumo::FileListBox> FileListBox1{Notebook1, "file"};
    vellumo::OnPage<QLineEdit> Edit3{Notebook1, "file"};
    vellumo::OnPage<QPushButton> Button5{Notebook1, "file"};
    vellumo::OnPage<vellumo::Label> Label6{Notebook1, "file"};

    // Page "work".
    vellumo::OnPage<vellumo::Memo> Memo1{Notebook1, "work"};

    // Page "edit".
    vellumo::OnPage<vellumo::Memo> Memo2{Notebook1, "edit"};
    vellumo::OnPage<vellumo::SpinEdit> SpinEdit7{Notebook1, "edit"};
    vellumo::OnPage<vellumo::SpinEdit> SpinEdit5{Notebook1, "edit"};
    vellumo::OnPage<vellumo::SpinEdit> SpinEdit6{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button10{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button11{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button12{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button14{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button15{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Panel> Panel6{Notebook1, "edit"};
    vellumo::OnPage<QLineEdit> Edit4{Notebook1, "edit"};
    vellumo::OnPage<vellumo::FileListBox> FileListBox2{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button7{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button8{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button13{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button9{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Panel> Panel7{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button25{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button26{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button27{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button28{Notebook1, "edit"};
    vellumo::OnPage<vellumo::RadioGroup> RadioGroup1{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Panel> Panel8{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button20{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button23{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button24{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button29{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Panel> Panel9{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button30{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> Button31{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Label> Label8{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Label> Label7{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Label> Label9{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Image> Image2{Notebook1, "edit"};
    vellumo::OnPage<vellumo::Image> Image3{Notebook1, "edit"};
    // Added in the page's free space: beside the canvas, the tolerance of
    // the strokes drawn on it; beside "Load", "Import SVG…".
    vellumo::OnPage<vellumo::Label> StrokeToleranceLabel{Notebook1, "edit"};
    vellumo::OnPage<QDoubleSpinBox> StrokeTolerance{Notebook1, "edit"};
    vellumo::OnPage<QPushButton> ImportSvgButton{Notebook1, "edit"};

    // Page "awase".
    vellumo::OnPage<vellumo::StringGrid> SG1{Notebook1, "awase"};
    vellumo::OnPage<vellumo::Memo> Memo3{Notebook1, "awase"};
    vellumo::OnPage<QPushButton> Button17{Notebook1, "awase"};
    vellumo::OnPage<QPushButton> Button18{Notebook1, "awase"};
    vellumo::OnPage<QPushButton> Button22{Notebook1, "awase"};
    vellumo::OnPage<QPushButton> Button19{Notebook1, "awase"};
    vellumo::OnPage<QPushButton> Button21{Notebook1, "awase"};
    vellumo::OnPage<vellumo::Panel> Panel3{Notebook1, "awase"};
    vellumo::OnPage<vellumo::Label> Label10{Notebook1, "awase"};
    vellumo::OnPage<vellumo::Panel> Panel4{Notebook1, "awase"};
    vellumo::OnPage<vellumo::Label> Label11{Notebook1, "awase"};
    vellumo::OnPage<vellumo::Panel> Panel5{Notebook1, "awase"};
    // Added in the page's free space, below "Save".
    vellumo::OnPage<QPushButton> AutoMatchButton{Notebook1, "awase"};
    vellumo::OnPage<QPushButton> MatchViewButton{Notebook1, "awase"};

    // Its own window, made when first opened.
    vellumo::MatchView* MatchView1 = nullptr;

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
    bool IsUndivided();
    void SaveGridColumn(int col);

    void openFilePage(QPushButton* opener);
    void buildMainPage(QWidget* page);
    void buildFilePage(QWidget* page);
    void buildWorkPage(QWidget* page);
    void buildEditPage(QWidget* page);
    void buildAwasePage(QWidget* page);
    using Click = std::pair<QPushButton*, void (TForm1::*)(QObject*)>;
    void connectClicks(std::initializer_list<Click> clicks);
};
