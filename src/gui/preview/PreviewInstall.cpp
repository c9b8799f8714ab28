#include "preview/PreviewInstall.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "form/Unit1.h"
#include "frames/FrameRun.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "pages/WorkCommand.h"
#include "preview/PreviewWindow.h"
#include "widgets/Controls.h"
#include "widgets/Guard.h"
#include "widgets/Image.h"
#include "widgets/SpinEdit.h"

namespace vellumo {

namespace {

// The two files and the frame settings of page "main", as "Work" reads them.
PreviewSource sourceOf(TForm1& form) {
    PreviewSource source;
    source.input = [&form] {
        PreviewInput in;
        in.beginName = form.Edit1->text();
        in.endName = form.Edit2->text();
        in.settings = frameRunSettings(form);
        in.penWidth = form.SpinEdit3->Value();
        return in;
    };
    // Into a copy of the point tables: what they hold past a file's end
    // takes part as it would in a run, and the tables stay as they are.
    source.load = [](const PreviewInput& in, PointTables& tables) {
        tables = pointTables();
        LineList scratch;
        return loadNamedPair(in.beginName, in.endName, tables, scratch);
    };
    return source;
}

// Every field the preview reads, so that it follows each change.
void followInputs(TForm1& form, PreviewWindow* preview) {
    for (QLineEdit* e : {form.Edit1, form.Edit2})
        QObject::connect(e, &QLineEdit::textChanged, preview, &PreviewWindow::inputChanged);
    for (SpinEdit* s :
         {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4, form.SpinEdit8})
        QObject::connect(s, &SpinEdit::changed, preview, &PreviewWindow::inputChanged);
}

} // namespace

PreviewWindow* openPreview(TForm1& form, std::shared_ptr<PlayClock> clock) {
    auto* w = form.findChild<PreviewWindow*>(QStringLiteral("Preview"), Qt::FindDirectChildrenOnly);
    if (!w) {
        w = new PreviewWindow(sourceOf(form), std::move(clock), &form);
        followInputs(form, w);
    }
    w->show();
    w->raise();
    w->activateWindow();
    w->Reload();
    return w;
}

void installPreview(TForm1& form, std::shared_ptr<PlayClock> clock) {
    QWidget* main = form.Notebook1->page(kMainPage);
    auto open = [&form, clock] { openPreview(form, clock); };

    // Free space of page "main", under the preview image as laid out.
    auto* button = new QPushButton(QStringLiteral("Preview"), main);
    button->setObjectName(QStringLiteral("PreviewButton"));
    button->setGeometry(217, 176, 81, 25);
    button->setToolTip(QStringLiteral("Play the in-between before writing it (F5)"));
    QObject::connect(button, &QPushButton::clicked, &form, guarded(open));
    // Tab goes from "Work" to it, then on as before.
    QWidget::setTabOrder(form.Button3, button);

    auto* action = new QAction(QStringLiteral("Preview…"), form.Image1);
    action->setObjectName(QStringLiteral("PreviewAction"));
    form.Image1->addAction(action);
    form.Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(action, &QAction::triggered, &form, guarded(open));

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), main);
    f5->setObjectName(QStringLiteral("PreviewShortcut"));
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(f5, &QShortcut::activated, &form, guarded(open));
}

} // namespace vellumo
