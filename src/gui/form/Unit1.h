#pragma once
// The program's one window: every control of the five pages and every
// handler. The handlers are defined in pages/, one file per command group
// (WorkCommand, EditorCanvas, Shapes, Transforms, FileCommands,
// AlignmentCheck, AlignmentEdits, AutoMatch); this unit holds the layout,
// start-up and page navigation.
#include <QWidget>
#include <cstdint>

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
    vellumo::Panel* Panel2;
    vellumo::FileListBox* FileListBox1;
    QLineEdit* Edit3;
    QPushButton* Button5;
    vellumo::Label* Label6;

    // Page "work".
    vellumo::Memo* Memo1;

    // Page "edit".
    vellumo::Memo* Memo2;
    vellumo::SpinEdit* SpinEdit7;
    vellumo::SpinEdit* SpinEdit5;
    vellumo::SpinEdit* SpinEdit6;
    QPushButton* Button10;
    QPushButton* Button11;
    QPushButton* Button12;
    QPushButton* Button14;
    QPushButton* Button15;
    vellumo::Panel* Panel6;
    QLineEdit* Edit4;
    vellumo::FileListBox* FileListBox2;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button13;
    QPushButton* Button9;
    vellumo::Panel* Panel7;
    QPushButton* Button25;
    QPushButton* Button26;
    QPushButton* Button27;
    QPushButton* Button28;
    vellumo::RadioGroup* RadioGroup1;
    vellumo::Panel* Panel8;
    QPushButton* Button20;
    QPushButton* Button23;
    QPushButton* Button24;
    QPushButton* Button29;
    vellumo::Panel* Panel9;
    QPushButton* Button30;
    QPushButton* Button31;
    vellumo::Label* Label8;
    vellumo::Label* Label7;
    vellumo::Label* Label9;
    vellumo::Image* Image2;
    vellumo::Image* Image3;

    // Page "awase".
    vellumo::StringGrid* SG1;
    vellumo::Memo* Memo3;
    QPushButton* Button17;
    QPushButton* Button18;
    QPushButton* Button22;
    QPushButton* Button19;
    QPushButton* Button21;
    vellumo::Panel* Panel3;
    vellumo::Label* Label10;
    vellumo::Panel* Panel4;
    vellumo::Label* Label11;
    vellumo::Panel* Panel5;
    // Added in the page's free space, below "Save".
    QPushButton* AutoMatchButton;
    QPushButton* MatchViewButton;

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
    void connectHandlers();
};
