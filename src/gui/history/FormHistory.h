#pragma once
// Undo and redo on pages "edit" and "awase": one history of the core for
// each page, the keys (the platform's undo and redo, Ctrl+Z, Ctrl+Shift+Z
// and Ctrl+Y, whatever control of the page has the focus), and the
// "Undo <what>" / "Redo <what>" entries of the editor canvas's and the
// grid's right-click menus.
//
// Each command the form tells of (every button of the window, a click on
// the editor canvas) becomes one step: whatever it changed on either page by
// its end, also when it ended by an error (the editor's lines; the grid and
// its report), named after it. Typing in a page's list is recorded as it
// happens.
#include <QObject>
#include <QString>
#include <optional>

#include "history/History.h"

class QAction;
class TForm1;

namespace vellumo {
class Memo;
}

namespace vellumo {

class FormHistory : public QObject {
    Q_OBJECT
public:
    // Listens to the form's commands and its pages as they are built.
    explicit FormHistory(TForm1& form);

    // The editor's lines (Memo2) with the name box (Edit4).
    history::PageHistory editor;
    // The alignment grid (SG1) with its report (Memo3).
    history::PageHistory grid;

    // In the editor canvas's menu and bound to the keys on page "edit";
    // null until the page is built.
    QAction* EditUndoAction = nullptr;
    QAction* EditRedoAction = nullptr;
    // In the grid's menu and bound to the keys on page "awase"; null until
    // the page is built.
    QAction* GridUndoAction = nullptr;
    QAction* GridRedoAction = nullptr;

    // A page joins when built: its history starts from it as it is.
    void attachEditor();
    void attachGrid();

    void undoEditor();
    void redoEditor();
    void undoGrid();
    void redoGrid();

    // What changed on either page since its last step, as one step each.
    // nameBefore: the editor's name box when the command began, none when
    // the page was not built yet.
    void record(const QString& what, bool carriesName, const std::optional<QString>& nameBefore);
    void editorTyped(int line, bool pasted);
    void reportTyped(int line, bool pasted);
    // The menu entries' texts and whether they can run.
    void updateActions();

private:
    // A command of the form starts or ends; only the outermost one of
    // commands run inside each other is a step.
    void commandStarted(QObject* source, const QString& what);
    void commandEnded();
    void stepEditor(bool forward);
    void stepGrid(bool forward);
    void showEditor(const history::Applied& applied);
    void showGrid(const history::Applied& applied, const matching::AlignmentGrid& grid);
    void claimKeys(QWidget* page, Memo* box);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TForm1& form_;
    // The editor's name box as the page was built.
    QString editorName_;
    // How many commands run, one inside the other.
    int depth_ = 0;
    // The outermost command's name, and whether undoing it puts back the
    // name box as it was before (a shape, "Load", "Clear File"), not for
    // "Save", whose completed name only says where it wrote.
    QString what_;
    bool carriesName_ = true;
    // The name box as the outermost command began; none when the page was
    // not built yet.
    std::optional<QString> nameBefore_;
};

// The form's history; null before installHistory.
FormHistory* formHistory(TForm1& form);
// Makes the histories from the form as it stands, and binds keys and menus.
void installHistory(TForm1& form);

} // namespace vellumo
