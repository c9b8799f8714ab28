#pragma once
// Undo and redo on pages "edit" and "awase": one history of the core for
// each page, the keys (the platform's undo and redo, Ctrl+Z, Ctrl+Shift+Z
// and Ctrl+Y, whatever control of the page has the focus), and the
// "Undo <what>" / "Redo <what>" entries of the editor canvas's and the
// grid's right-click menus.
//
// A command becomes a step through StepScope: every button of the window
// and a click on the editor canvas run inside one, and whatever the command
// changed on either page when it ends (the editor's lines; the grid and its
// report) is one step named after it. Typing in a page's list is recorded
// as it happens.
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

    // A page just built joins: its history starts from it as it is.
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
    void stepEditor(bool forward);
    void stepGrid(bool forward);
    void showEditor(const history::Applied& applied);
    void showGrid(const history::Applied& applied, const matching::AlignmentGrid& grid);
    void claimKeys(QWidget* page, Memo* box);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TForm1& form_;
    // The editor's name box as the page was built.
    QString editorName_;
};

// The form's history; null before installHistory.
FormHistory* formHistory(TForm1& form);
// Makes the histories from the form as it stands, and binds keys and menus.
void installHistory(TForm1& form);

// A command that becomes one step when the outermost scope ends, also when
// it ends with an error: what it did by then stays done and can be undone.
// carriesName: undoing it puts back the name box as it was before (a shape,
// "Load", "Clear File"), not for "Save", whose completed name only says
// where it wrote.
class StepScope {
public:
    StepScope(TForm1& form, QString what, bool carriesName = true);
    ~StepScope();
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    TForm1& form_;
    QString what_;
    bool carriesName_;
    std::optional<QString> nameBefore_;
    bool outermost_;
};

} // namespace vellumo
