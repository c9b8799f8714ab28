// Loading and saving the editor's outline.
#include <QLineEdit>

#include "form/Unit1.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "outline/Messages.h"
#include "outline/Strings.h"
#include "widgets/Dialogs.h"
#include "widgets/FileListBox.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"

using namespace vellumo;

namespace {

// The text before the first ".": what a name keeps when its extension is forced.
QString stem(const QString& name) {
    return QString::fromStdString(SplitPart(name.toStdString(), ".", "-"));
}

// Completes the name in the box and writes under it, unless no name was
// given or the user keeps the existing file.
void saveUnderCompletedName(TForm1& w) {
    QLineEdit* box = w.Edit4;
    if (box->text().isEmpty()) {
        ShowMessage(qtext(messages::kInputFileName));
        return;
    }
    if (!box->text().contains(QLatin1Char('.'))) box->setText(box->text() + QStringLiteral(".dat"));
    box->setText(stem(box->text()) + QStringLiteral(".dat"));
    // Still the list's mask: no name was given.
    if (box->text() == w.FileListBox2->Mask()) {
        ShowMessage(qtext(messages::kInputFileName));
        return;
    }
    const bool exists = FileExists(fileName(box->text()));
    if (exists && !ConfirmOkCancel(qtext(messages::kOverwrite))) {
        box->setText(stem(box->text()) + QStringLiteral("-2.dat"));
        box->setFocus();
        return;
    }
    // Nothing was asked for a free name, so a file that takes it meanwhile
    // is not replaced unasked.
    w.Memo2->Lines().saveToFile(fileName(box->text()),
                                {exists ? SaveMode::Replace : SaveMode::CreateNew});
}

} // namespace

// "Load". Re-reading the list writes its mask into the box, so the box is set again
// afterwards: to the loaded name, or empty when nothing was loaded. A failed
// read ends here before the list is touched, so the box keeps the name.
void TForm1::Button7Click(QObject*) {
    // The loaded text is shown once, cleaned.
    LineList::Batch once(Memo2->Lines());
    QString held;
    if (FileExists(fileName(Edit4->text()))) {
        Memo2->Lines().loadFromFile(fileName(Edit4->text()));
        held = Edit4->text();
    } else {
        ShowMessage(qtext(messages::kFileNotFound));
    }
    FileListBox2->Update();
    Edit4->setText(held);
    Button15Click(this);
}

// "Save". The name always gets the extension ".dat". An existing file is replaced
// only when the user agrees; otherwise a new name is offered in the box for
// the next press. A failed write ends the command, with the completed name
// shown and the list as it was.
void TForm1::Button8Click(QObject*) {
    Action2Execute(this);
    saveUnderCompletedName(*this);
    const QString taken = Edit4->text();
    FileListBox2->Update();
    Edit4->setText(taken);
}
