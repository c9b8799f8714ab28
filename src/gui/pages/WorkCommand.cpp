// The frame settings on page "main" and the "Work" command.
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

#include "pages/WorkCommand.h"

#include "form/Unit1.h"
#include "frames/FrameRun.h"
#include "frames/SequenceWriter.h"
#include "outline/FileIo.h"
#include "outline/Int32.h"
#include "outline/Messages.h"
#include "outline/PointTables.h"
#include "outline/Strings.h"
#include "raster/RasterCanvas.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Image.h"
#include "widgets/LongWork.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

// Sizes and whitens the preview, sets the line width, shows or empties the
// export name prefix.
void TForm1::Action1Execute(QObject*) {
    const std::int32_t W = SpinEdit1->Value();
    const std::int32_t H = SpinEdit2->Value();
    Image1->resize(W, H);
    RasterCanvas& canvas = Image1->Canvas();
    canvas.setPenColor(kWhite);
    canvas.setPenWidth(SpinEdit3->Value());
    canvas.setBrushColor(kWhite);
    canvas.Rectangle(0, 0, W, H);
    if (SpinEdit8->Value() != 0) {
        Panel11->setCaption(QString::fromStdString(
            exportPrefix(Edit1->text().toStdString(), Edit2->text().toStdString())));
    } else {
        Panel11->setCaption(QString());
    }
}

FrameRunSettings vellumo::frameRunSettings(TForm1& form, Timing timing, Motion motion) {
    FrameRunSettings settings = frameSettingsForWidth(form.SpinEdit1->Value());
    // The run takes the height from its own field, which follows the width.
    settings.height = form.SpinEdit2->Value();
    settings.frames = form.SpinEdit4->Value();
    settings.exportStep = form.SpinEdit8->Value();
    settings.exportPrefix = form.Panel11->Caption().toStdString();
    settings.timing = timing;
    settings.motion = motion;
    return settings;
}

namespace {

// What a run does to its export lines, done again to the editor's: the run
// fills a list of its own off the window's thread, and the editor's list
// then goes through the same emptyings and appends, in order, each with the
// notification it raises (the entry count follows the appends).
class LineChanges {
public:
    explicit LineChanges(LineList& lines) : lines_(lines) {
        lines_.onTextChanged = [this] {
            if (lines_.count() == 0)
                changes_.emplace_back();
            else
                changes_.push_back(lines_.line(lines_.count() - 1));
        };
    }
    ~LineChanges() { lines_.onTextChanged = nullptr; }
    LineChanges(const LineChanges&) = delete;
    LineChanges& operator=(const LineChanges&) = delete;

    void doneAgainTo(LineList& lines) const {
        for (const std::optional<std::string>& change : changes_) {
            if (change)
                lines.append(*change);
            else
                lines.clear();
        }
    }

private:
    LineList& lines_;
    std::vector<std::optional<std::string>> changes_; // an append, or an emptying
};

} // namespace

// The frames and the export are one commit, checked first against the two
// files the run was loaded from. The run works off the window's thread on
// copies of the tables, the preview and the export lines; once it has ended,
// whichever way, they are handed back as it left them.
std::vector<StrokeFallback> vellumo::runFrameRun(TForm1& form, Timing timing, Motion motion) {
    const FrameRunSettings settings = frameRunSettings(form, timing, motion);
    SequenceWriter writer(runOutput(settings), static_cast<std::size_t>(settings.frames) + 1,
                          {fileName(form.Edit1->text()), fileName(form.Edit2->text())},
                          runAfter(settings), ShowNotice);
    PointTables tables = pointTables();
    RasterCanvas preview = form.Image1->Canvas();
    LineList exportLines;
    const LineChanges changes(exportLines);
    const auto handBack = [&] {
        pointTables() = tables;
        form.Image1->Canvas() = preview;
        changes.doneAgainTo(form.Memo2->Lines());
    };
    std::vector<StrokeFallback> fallbacks;
    try {
        writeOffThread(&form, form.Button3->text(), writer, [&] {
            fallbacks = writeRun(writer, tables, settings, preview, exportLines);
        });
    } catch (...) {
        handBack();
        throw;
    }
    handBack();
    return fallbacks;
}

std::optional<QString> vellumo::loadNamedPair(const QString& begin, const QString& end,
                                              PointTables& tables, LineList& scratch) {
    if (!FileExists(fileName(begin))) return qtext(messages::kBeginMissing);
    loadOutline(scratch, fileName(begin), tables.BeginX, tables.BeginY);
    if (!FileExists(fileName(end))) return qtext(messages::kEndMissing);
    loadOutline(scratch, fileName(end), tables.EndX, tables.EndY);
    return std::nullopt;
}

bool vellumo::loadBeginAndEnd(TForm1& form, PointTables& tables, LineList& scratch) {
    TellOldCopies({fileName(form.Edit1->text()), fileName(form.Edit2->text())});
    if (const auto missing =
            loadNamedPair(form.Edit1->text(), form.Edit2->text(), tables, scratch)) {
        ShowMessage(*missing);
        return false;
    }
    return true;
}

// The frame run over the process-wide tables; each step starts by whitening
// the preview (clearPreview), the clearing no control is bound to.
void TForm1::Action4Execute(QObject*) {
    runFrameRun(*this, Timing::Linear);
}

// No export: its step and its name prefix emptied.
void TForm1::Action5Execute(QObject*) {
    SpinEdit8->setValue(0);
    Panel11->setCaption(QString());
}

// A new frame width: the height follows, the preview is sized again.
void TForm1::SpinEdit1Change(QObject*) {
    // Qualified: inside a widget the bare name is QWidget's own heightForWidth.
    SpinEdit2->setValue(vellumo::heightForWidth(SpinEdit1->Value()));
    Action1Execute(this);
}

// A new frame height: the preview is sized again.
void TForm1::SpinEdit2Change(QObject*) {
    Action1Execute(this);
}

// Keeps the export step below the frame count.
void TForm1::SpinEdit4Change(QObject*) {
    const std::int32_t N = SpinEdit4->Value();
    const std::int32_t last = wrapSub(N, 1);
    if (SpinEdit8->Value() > last) SpinEdit8->setValue(last);
    SpinEdit8->setMaxValue(last);
}

// "Work"
void TForm1::Button3Click(QObject*) {
    Action1Execute(this);
    if (!loadBeginAndEnd(*this, pointTables(), Memo1->Lines())) return;
    Action4Execute(this);
    ShowMessage(qtext(messages::kComplete));
}
