#include "history/FormHistory.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>

#include "editing/Redraw.h"
#include "form/Unit1.h"
#include "matching/Match.h"
#include "matchview/MatchView.h"
#include "outline/Errors.h"
#include "pages/AlignmentGrid.h"
#include "widgets/Controls.h"
#include "widgets/Guard.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"
#include "widgets/StringGrid.h"

namespace vellumo {

namespace {

QList<QKeySequence> undoKeys() {
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Undo))
        if (!keys.contains(k)) keys << k;
    return keys;
}

QList<QKeySequence> redoKeys() {
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                             QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!keys.contains(k)) keys << k;
    return keys;
}

bool isHistoryKey(const QKeyEvent* e) {
    const QKeySequence pressed(e->keyCombination());
    return undoKeys().contains(pressed) || redoKeys().contains(pressed);
}

QAction* historyAction(FormHistory* owner, const char* name, const QList<QKeySequence>& keys,
                       QWidget* page, QWidget* menuOf) {
    auto* a = new QAction(owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    // While the page is shown, whatever has the focus; the other page's
    // action with the same keys is hidden with its page.
    a->setShortcutContext(Qt::WindowShortcut);
    page->addAction(a);
    menuOf->addAction(a);
    menuOf->setContextMenuPolicy(Qt::ActionsContextMenu);
    return a;
}

void label(QAction* action, const char* verb, bool can, const std::string& what) {
    QString text = QString::fromLatin1(verb);
    if (can) text += QLatin1Char(' ') + QString::fromStdString(what);
    action->setText(text);
    action->setEnabled(can);
}

} // namespace

// Each page joins when it is built: its keys, menu entries and history
// start from the page as it is then.
FormHistory::FormHistory(TForm1& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("History"));
    // The form outlives its history while it is torn down.
    QPointer<FormHistory> self(this);
    form.commands.started = [self](QObject* source, const QString& what) {
        if (self) self->commandStarted(source, what);
    };
    form.commands.ended = [self] {
        if (self) self->commandEnded();
    };
    form.Notebook1->onBuilt = [self](PageName page) {
        if (self && page == kEditPage) self->attachEditor();
        if (self && page == kAwasePage) self->attachGrid();
    };
    if (form.Notebook1->isBuilt(kEditPage)) attachEditor();
    if (form.Notebook1->isBuilt(kAwasePage)) attachGrid();
}

void FormHistory::attachEditor() {
    if (EditUndoAction) return;
    QWidget* page = form_.Notebook1->page(kEditPage);
    EditUndoAction = historyAction(this, "EditUndoAction", undoKeys(), page, form_.Image3);
    EditRedoAction = historyAction(this, "EditRedoAction", redoKeys(), page, form_.Image3);
    connect(EditUndoAction, &QAction::triggered, this, guarded([this] { undoEditor(); }));
    connect(EditRedoAction, &QAction::triggered, this, guarded([this] { redoEditor(); }));
    form_.Memo2->onTyped = [this](int line, bool pasted) { editorTyped(line, pasted); };
    claimKeys(page, form_.Memo2);
    editorName_ = form_.Edit4->text();
    editor.reset(form_.Memo2->Lines());
    updateActions();
}

void FormHistory::attachGrid() {
    if (GridUndoAction) return;
    QWidget* page = form_.Notebook1->page(kAwasePage);
    GridUndoAction = historyAction(this, "GridUndoAction", undoKeys(), page, form_.SG1);
    GridRedoAction = historyAction(this, "GridRedoAction", redoKeys(), page, form_.SG1);
    connect(GridUndoAction, &QAction::triggered, this, guarded([this] { undoGrid(); }));
    connect(GridRedoAction, &QAction::triggered, this, guarded([this] { redoGrid(); }));
    form_.Memo3->onTyped = [this](int line, bool pasted) { reportTyped(line, pasted); };
    claimKeys(page, form_.Memo3);
    const matching::AlignmentGrid g = alignment::gridOf(*form_.SG1);
    grid.reset(form_.Memo3->Lines(), &g);
    updateActions();
}

// Whatever control of the page has the focus, the keys are this history's:
// no box claims them for its own undo, which would keep a history of its
// own beside this one.
void FormHistory::claimKeys(QWidget* page, Memo* box) {
    box->setUndoRedoEnabled(false);
    page->installEventFilter(this);
    for (QWidget* w : page->findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool FormHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isHistoryKey(key)) {
            // Not claimed as an override, so the page's action takes the
            // key; a key no enabled action takes goes nowhere.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FormHistory::record(const QString& what, bool carriesName,
                         const std::optional<QString>& nameBefore) {
    const std::string step = what.toStdString();
    if (EditUndoAction) {
        std::optional<history::NameChange> name;
        // A page built during the command had the name it was built with.
        if (carriesName)
            name = history::NameChange{nameBefore.value_or(editorName_).toStdString(),
                                       form_.Edit4->text().toStdString()};
        editor.record(step, form_.Memo2->Lines(), nullptr, std::move(name));
    }
    if (GridUndoAction) {
        const matching::AlignmentGrid g = alignment::gridOf(*form_.SG1);
        grid.record(step, form_.Memo3->Lines(), &g);
    }
    updateActions();
}

void FormHistory::commandStarted(QObject* source, const QString& what) {
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    std::optional<QString> nameBefore;
    if (QLineEdit* name = form_.Edit4.peek()) nameBefore = name->text();
    // A change made outside any command is not made part of this one.
    record(qtext(history::kOutsideStep), false, {});
    what_ = what;
    carriesName_ = source != form_.Button8.peek();
    nameBefore_ = std::move(nameBefore);
    depth_ = 1;
}

// Also when the command ended by an error: what it did by then stays done
// and can be undone.
void FormHistory::commandEnded() {
    if (depth_ == 0 || --depth_ > 0) return;
    try {
        record(what_, carriesName_, nameBefore_);
    } catch (...) {
        // Out of memory while recording: the command stays done, unrecorded.
    }
}

void FormHistory::editorTyped(int line, bool pasted) {
    editor.recordTyping(form_.Memo2->Lines(), line, pasted);
    updateActions();
}

void FormHistory::reportTyped(int line, bool pasted) {
    grid.recordTyping(form_.Memo3->Lines(), line, pasted);
    updateActions();
}

void FormHistory::updateActions() {
    if (EditUndoAction) {
        label(EditUndoAction, "Undo", editor.canUndo(), editor.undoName());
        label(EditRedoAction, "Redo", editor.canRedo(), editor.redoName());
    }
    if (GridUndoAction) {
        label(GridUndoAction, "Undo", grid.canUndo(), grid.undoName());
        label(GridRedoAction, "Redo", grid.canRedo(), grid.redoName());
    }
}

void FormHistory::undoEditor() {
    stepEditor(false);
}

void FormHistory::redoEditor() {
    stepEditor(true);
}

void FormHistory::stepEditor(bool forward) {
    LineList& lines = form_.Memo2->Lines();
    std::optional<history::Applied> a;
    {
        LineList::Batch once(lines);
        a = forward ? editor.redo(lines) : editor.undo(lines);
    }
    if (a) showEditor(*a);
    updateActions();
}

// The canvas shows the lines put back. It is drawn as "ReWrite" draws, but
// without cleaning (that would change the lines just restored) and without
// an error box: a line that does not convert ends the drawing quietly, as
// the state undone to may hold typed text that was never drawn.
void FormHistory::showEditor(const history::Applied& applied) {
    if (applied.name) form_.Edit4->setText(QString::fromStdString(*applied.name));
    form_.Button14Click(&form_);
    try {
        editing::drawEditorLines(form_.Memo2->Lines(), form_.Image3->Canvas());
    } catch (const ConversionError&) {
    }
    const QTextBlock block =
        form_.Memo2->document()->findBlockByNumber(static_cast<int>(applied.line));
    if (block.isValid()) {
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        form_.Memo2->setTextCursor(cursor);
    }
}

void FormHistory::undoGrid() {
    stepGrid(false);
}

void FormHistory::redoGrid() {
    stepGrid(true);
}

void FormHistory::stepGrid(bool forward) {
    LineList& report = form_.Memo3->Lines();
    matching::AlignmentGrid g = alignment::gridOf(*form_.SG1);
    std::optional<history::Applied> a;
    {
        LineList::Batch once(report);
        a = forward ? grid.redo(report, &g) : grid.undo(report, &g);
    }
    if (a) showGrid(*a, g);
    updateActions();
}

// The match view, when open, shows the columns put back; columns that are
// no outlines leave it as it was, as they would have before.
void FormHistory::showGrid(const history::Applied& applied, const matching::AlignmentGrid& g) {
    if (!applied.gridChanged) return;
    alignment::showGrid(g, *form_.SG1);
    if (!form_.MatchView1 || !form_.MatchView1->isVisible()) return;
    try {
        form_.MatchView1->showPair(matching::columnOutline(g, matching::kBeginColumn),
                                   matching::columnOutline(g, matching::kEndColumn));
    } catch (const ConversionError&) {
    }
}

FormHistory* formHistory(TForm1& form) {
    return form.findChild<FormHistory*>(QStringLiteral("History"), Qt::FindDirectChildrenOnly);
}

void installHistory(TForm1& form) {
    if (!formHistory(form)) new FormHistory(form);
}

} // namespace vellumo
