/*
 * Edits an animation's keys in a table and turns them into a Sheet for a preview window, a
 * numbered frame sequence or a GIF. sheet() reads the table back into a Sheet. runnableSheet()
 * adds the checks a run needs, and every output path calls it first. file_ is the one piece of
 * state: it anchors relative key names, the window title and the suggested save names. Edits to
 * the table, the two boxes and the form's SpinEdit3 reach an open preview through edited().
 * installSheet gives the form three ways to open the single window that sheetWindow() finds or
 * creates.
 */
#include "sheet/SheetWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "form/Unit1.h"
#include "frames/Animation.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "frames/SequenceWriter.h"
#include "outline/FileIo.h"
#include "preview/PreviewWindow.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Guard.h"
#include "widgets/Image.h"
#include "widgets/LongWork.h"
#include "widgets/Names.h"
#include "widgets/SpinEdit.h"

namespace vellumo {

namespace fs = std::filesystem;

namespace {

// The same word goes with every SheetError and sheet check raised from this window.
constexpr const char* kRow = "row";

// The columns that shape a smooth sheet's curve, their option names and
// widths.
struct ShapeColumn {
    int column;
    const char* option;
    const char* header;
    int width;
};
// One table serves three places: buildControls names and hides these columns, showShapeColumns
// shows them and sums their widths (60 + 75 + 50 = 185 px), and sheet() reads them under these
// option names.
constexpr ShapeColumn kShapeColumns[] = {
    {SheetWindow::TensionColumn, "tension", "Tension", 60},
    {SheetWindow::ContinuityColumn, "continuity", "Continuity", 75},
    {SheetWindow::BiasColumn, "bias", "Bias", 50},
};

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// A cell with no item and a cell of blanks both give an empty string, which sheet() rejects for
// the file and hands to setKeyOption for every other column.
std::string cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed().toStdString() : std::string();
}

// A name as it reads from `base`: relative where it lies below or beside it.
std::string relativeTo(const fs::path& file, const fs::path& base) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    // An empty base stands for the working folder.
    const fs::path from = fs::absolute(base.empty() ? fs::path(".") : base, ec);
    // For example, file /a/b/k.dat against base /a/c gives ../b/k.dat; when no relative way exists
    // the result is empty and the absolute name is returned instead.
    fs::path rel = absolute.lexically_normal().lexically_relative(from.lexically_normal());
    if (rel.empty()) return absolute.string();
    return rel.string();
}

} // namespace

// A child of the form with the Qt::Window flag, so it is a separate window that the form owns; the
// object name "Sheet" is what sheetWindow() looks for.
SheetWindow::SheetWindow(TForm1& form) : QWidget(&form, Qt::Window), form_(form) {
    setObjectName(QStringLiteral("Sheet"));
    setWindowTitle(QStringLiteral("Sheet"));
    buildControls();
    // Two blank keys, the fewest runnableSheet accepts, with no file, so the title is plain
    // "Sheet" and names are read from the working folder.
    Sheet empty;
    empty.keys = {SheetKey{}, SheetKey{}};
    setSheet(empty, {});
}

void SheetWindow::buildControls() {
    // Every button built here gets its object name and routes its click through guarded().
    auto button = [this](const char* name, const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, guarded(handler));
        return b;
    };
    // Ten columns, one for each Column value from FileColumn to BiasColumn; the seven labels cover
    // File to Hold plus an empty header over the choose buttons, and the loop below labels the
    // shape columns.
    KeyTable = new QTableWidget(0, 10, this);
    KeyTable->setObjectName(QStringLiteral("KeyTable"));
    KeyTable->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Frames"), QStringLiteral("Timing"),
         QStringLiteral("Motion"), QStringLiteral("Turns"), QStringLiteral("Hold"), QString()});
    for (const ShapeColumn& c : kShapeColumns) {
        auto* header = new QTableWidgetItem(QString::fromLatin1(c.header));
        header->setToolTip(
            QStringLiteral("How the curve passes this key: -1 to 1 (first and last key of a "
                           "sheet without cycle: not used)"));
        KeyTable->setHorizontalHeaderItem(c.column, header);
        KeyTable->setColumnWidth(c.column, c.width);
        // They start hidden; showShapeColumns reads this hidden state to decide whether anything
        // changes.
        KeyTable->setColumnHidden(c.column, true);
    }
    // Only the file name stretches with the window; every other column keeps a fixed width.
    KeyTable->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    KeyTable->setColumnWidth(FramesColumn, 60);
    KeyTable->setColumnWidth(TimingColumn, 110);
    KeyTable->setColumnWidth(MotionColumn, 80);
    KeyTable->setColumnWidth(TurnsColumn, 50);
    KeyTable->setColumnWidth(HoldColumn, 50);
    KeyTable->setColumnWidth(ChooseColumn, 30);
    // One whole row at a time: currentRow() is the key that add, remove and move act on.
    KeyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    KeyTable->setSelectionMode(QAbstractItemView::SingleSelection);

    AddButton = button("AddButton", QStringLiteral("Add"), [this] { addKey(); });
    RemoveButton = button("RemoveButton", QStringLiteral("Remove"), [this] { removeKey(); });
    UpButton = button("UpButton", QStringLiteral("Up"), [this] { moveKey(-1); });
    DownButton = button("DownButton", QStringLiteral("Down"), [this] { moveKey(1); });
    CycleBox = new QCheckBox(QStringLiteral("cycle (back to the first key)"), this);
    CycleBox->setObjectName(QStringLiteral("CycleBox"));
    OpenButton = button("OpenButton", QStringLiteral("Open…"), [this] { openSheet(); });
    SaveButton = button("SaveButton", QStringLiteral("Save…"), [this] { saveSheet(); });
    SmoothBox = new QCheckBox(QStringLiteral("smooth"), this);
    SmoothBox->setObjectName(QStringLiteral("SmoothBox"));
    SmoothBox->setToolTip(QStringLiteral("One curve through all the keys instead of straight ways "
                                         "from key to key"));
    PreviewButton = button("PreviewButton", QStringLiteral("Preview"), [this] { preview(); });
    PreviewButton->setToolTip(QStringLiteral("Play the whole sequence before writing it"));
    WriteFramesButton =
        button("WriteFramesButton", QStringLiteral("Write frames"), [this] { writeFrames(); });
    SaveGifButton = button("SaveGifButton", QStringLiteral("Save GIF…"), [this] { saveGif(); });
    FpsSpin = new QSpinBox(this);
    FpsSpin->setObjectName(QStringLiteral("FpsSpin"));
    // Read by saveGif() without arguments; a preview's own saveGif passes its own rate.
    FpsSpin->setRange(kMinGifRate, kMaxGifRate);
    FpsSpin->setValue(12);
    FpsSpin->setSuffix(QStringLiteral(" fps"));

    auto* edit = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(AddButton), static_cast<QWidget*>(RemoveButton),
                       static_cast<QWidget*>(UpButton), static_cast<QWidget*>(DownButton)})
        edit->addWidget(w);
    edit->addStretch();
    edit->addWidget(CycleBox);
    // "smooth" in the row below "cycle", where the window has room for it:
    // the row of "cycle" is full at the window's own size.
    auto* files = new QHBoxLayout;
    files->addWidget(OpenButton);
    files->addWidget(SaveButton);
    files->addStretch();
    files->addWidget(SmoothBox);
    files->addWidget(PreviewButton);
    files->addWidget(WriteFramesButton);
    files->addWidget(FpsSpin);
    files->addWidget(SaveGifButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KeyTable);
    layout->addLayout(edit);
    layout->addLayout(files);
    resize(620, 360);

    // The preview follows every edit of the table, the cycle and the pen.
    connect(KeyTable, &QTableWidget::itemChanged, this, [this] { edited(); });
    // Rows added or removed, including those from setSheet's setRowCount, count as edits just as
    // changed cells do.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(KeyTable->model(), signal, this, [this] { edited(); });
    connect(CycleBox, &QCheckBox::toggled, this, [this] { edited(); });
    // The columns are shown or hidden before the preview is told, so the table already matches the
    // new smoothness.
    connect(SmoothBox, &QCheckBox::toggled, this, [this](bool on) {
        showShapeColumns(on);
        edited();
    });
    // SpinEdit3 is the pen width that runSettings() reads.
    connect(form_.SpinEdit3, &SpinEdit::changed, this, [this] { edited(); });
}

// The window grows by the columns it shows, so that every other column
// keeps its width.
void SheetWindow::showShapeColumns(bool show) {
    // Nothing to do when the columns already match. For example, hidden (true) and show false
    // differ, so this returns and the window is not shrunk a second time.
    if (KeyTable->isColumnHidden(TensionColumn) != show) return;
    int width = 0;
    for (const ShapeColumn& c : kShapeColumns) {
        KeyTable->setColumnHidden(c.column, !show);
        KeyTable->setColumnWidth(c.column, c.width);
        width += c.width;
    }
    // A maximized or full-screen window keeps its size; only the columns change.
    if (!isMaximized() && !isFullScreen())
        resize(this->width() + (show ? width : -width), height());
}

// Before the first preview() there is no window to tell, and edits pass unnoticed.
void SheetWindow::edited() {
    if (preview_) preview_->inputChanged();
}

// Only the pen width comes from the form; width and height keep the values SheetRunSettings starts
// with.
SheetRunSettings SheetWindow::runSettings() const {
    SheetRunSettings settings;
    settings.lineWidth = form_.SpinEdit3->Value();
    return settings;
}

// The preview window is built once and kept. Its callbacks read the table afresh on every call, so
// later edits reach it without rebuilding.
void SheetWindow::preview() {
    if (!preview_) {
        PreviewSource source;
        source.input = [this] {
            const SheetRunSettings run = runSettings();
            PreviewInput in;
            in.settings.width = run.width;
            in.settings.height = run.height;
            in.penWidth = run.lineWidth;
            return in;
        };
        // runnableSheet() may throw SheetError here, inside a call made by the preview window.
        source.sequence = [this] {
            return SequenceInput{runnableSheet(), sheetFile(), SheetPlace{shownName(), kRow}};
        };
        source.writeFrames = [this](const FrameLook& look) { writeFrames(look); };
        source.saveGif = [this](int fps, PlayMode mode) { saveGif(fps, mode); };
        preview_ = new PreviewWindow(std::move(source), nullptr, this);
        preview_->setObjectName(QStringLiteral("SheetPreview"));
        preview_->setWindowTitle(QStringLiteral("Preview of the sheet"));
    }
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
    // Reloaded on every press, also when the window was already open.
    preview_->Reload();
}

// The cells array is indexed by column, which holds because FileColumn to HoldColumn are 0 to 5 in
// order.
void SheetWindow::showKey(int row, const SheetKey& key) {
    const QString cells[] = {qs(key.file), QString::number(key.frames), qs(key.timing),
                             qs(key.motion), QString::number(key.turns),
                             QString::number(key.hold)};
    for (int c = FileColumn; c <= HoldColumn; ++c)
        KeyTable->setItem(row, c, new QTableWidgetItem(cells[c]));
    for (const auto& [column, value] :
         {std::pair{TensionColumn, key.tension}, std::pair{ContinuityColumn, key.continuity},
          std::pair{BiasColumn, key.bias}})
        KeyTable->setItem(row, column, new QTableWidgetItem(qs(decimalText(value))));
    // The button finds its row when clicked instead of keeping the row it was made for, because
    // inserting or removing rows above it shifts it down or up.
    auto* choose = new QToolButton(KeyTable);
    choose->setText(QStringLiteral("…"));
    choose->setToolTip(QStringLiteral("Choose the key's outline file"));
    choose->setObjectName(QStringLiteral("ChooseFile"));
    connect(choose, &QToolButton::clicked, this, guarded([this, choose] {
                for (int r = 0; r < KeyTable->rowCount(); ++r)
                    if (KeyTable->cellWidget(r, ChooseColumn) == choose) chooseFile(r);
            }));
    // The table takes the button as the cell's widget and owns it from here on.
    KeyTable->setCellWidget(row, ChooseColumn, choose);
}

void SheetWindow::setSheet(const Sheet& sheet, const fs::path& file) {
    file_ = file;
    // Emptying the table first drops every old item and choose button before the new rows are
    // filled.
    KeyTable->setRowCount(0);
    KeyTable->setRowCount(static_cast<int>(sheet.keys.size()));
    for (std::size_t r = 0; r < sheet.keys.size(); ++r)
        showKey(static_cast<int>(r), sheet.keys[r]);
    CycleBox->setChecked(sheet.cycle);
    SmoothBox->setChecked(sheet.smooth);
    setWindowTitle(file.empty() ? QStringLiteral("Sheet")
                                : QStringLiteral("Sheet - %1").arg(qs(file.string())));
}

// The name used in error messages and in the preview's sequence input.
std::string SheetWindow::shownName() const {
    return file_.empty() ? std::string("the sheet") : file_.string();
}

// Builds a Sheet from the table. It throws SheetError with the one-based row for a row that names
// no file, or for a cell setKeyOption rejects, quoted as option=value, for example frames=abc.
Sheet SheetWindow::sheet() const {
    Sheet sheet;
    sheet.cycle = CycleBox->isChecked();
    sheet.smooth = SmoothBox->isChecked();
    const std::string name = shownName();
    // Indexed by column number; entry 0 stands for FileColumn and is never used, since the loop
    // starts at FramesColumn.
    static const char* const options[] = {"", "frames", "timing", "motion", "turns", "hold"};
    for (int r = 0; r < KeyTable->rowCount(); ++r) {
        SheetKey key;
        key.line = r + 1;
        key.file = cellText(KeyTable, r, FileColumn);
        if (key.file.empty()) throw SheetError(name, r + 1, "", "names no outline file.", kRow);
        const auto option = [&](int column, const char* option) {
            const std::string value = cellText(KeyTable, r, column);
            try {
                setKeyOption(key, option, value);
            } catch (const std::invalid_argument& e) {
                throw SheetError(name, r + 1, std::string(option) + "=" + value, e.what(), kRow);
            }
        };
        // Options are applied in column order, Frames to Hold and then tension, continuity and
        // bias; the shape columns are read even while hidden.
        for (int c = FramesColumn; c <= HoldColumn; ++c)
            option(c, options[c]);
        for (const ShapeColumn& c : kShapeColumns)
            option(c.column, c.option);
        sheet.keys.push_back(std::move(key));
    }
    return sheet;
}

fs::path SheetWindow::sheetFile() const {
    // A new sheet's names are the working folder's, as if it stood there.
    return file_.empty() ? fs::path("untitled.sheet") : file_;
}

// An empty path for a new sheet, which relativeTo reads as the working folder.
fs::path SheetWindow::base() const {
    return file_.empty() ? fs::path() : file_.parent_path();
}

// Checks run in a fixed order: cell errors from sheet(), then the key count, ways, key files and
// smooth keys. The first failure is the one reported.
Sheet SheetWindow::runnableSheet() const {
    Sheet s = sheet();
    // Row 0 marks a fault of the whole sheet rather than of one row.
    if (s.keys.size() < 2)
        throw SheetError(shownName(), 0, "", "needs at least two keys.", kRow);
    // Key names are the sheet folder's; a new sheet's are the working folder's.
    checkSheetWays(s, shownName(), kRow);
    checkKeyFiles(s, sheetFile(), shownName(), kRow);
    checkSmoothKeys(s, sheetFile(), SheetPlace{shownName(), kRow});
    return s;
}

void SheetWindow::addKey() {
    // The new key goes below the current row, or at the end when no row is current; with row 1
    // current it lands at 2.
    const int row = KeyTable->currentRow() < 0 ? KeyTable->rowCount() : KeyTable->currentRow() + 1;
    KeyTable->insertRow(row);
    showKey(row, SheetKey{});
    KeyTable->setCurrentCell(row, FileColumn);
}

void SheetWindow::removeKey() {
    const int row = KeyTable->currentRow();
    // Without a current row nothing is removed.
    if (row < 0) return;
    KeyTable->removeRow(row);
    // The row that took the removed one's place becomes current, or the last row: removing row 2
    // of 3 selects min(2, 1) = 1. An emptied table gets -1, which leaves no row current.
    KeyTable->setCurrentCell(std::min(row, KeyTable->rowCount() - 1), FileColumn);
}

void SheetWindow::moveKey(int by) {
    const int row = KeyTable->currentRow();
    const int to = row + by;
    // Out-of-range moves do nothing: Up on row 0 gives to = -1, and Down on the last row gives to
    // = rowCount().
    if (row < 0 || to < 0 || to >= KeyTable->rowCount()) return;
    // Swap the cells' texts; the choose buttons stay with their rows.
    for (int c = FileColumn; c <= BiasColumn; ++c) {
        if (c == ChooseColumn) continue;
        QTableWidgetItem* a = KeyTable->takeItem(row, c);
        QTableWidgetItem* b = KeyTable->takeItem(to, c);
        KeyTable->setItem(row, c, b);
        KeyTable->setItem(to, c, a);
    }
    // The current row follows the moved key in the same column, or column 0 when none was current.
    KeyTable->setCurrentCell(to, KeyTable->currentColumn() < 0 ? 0 : KeyTable->currentColumn());
}

void SheetWindow::chooseFile(int row) {
    const QString chosen = AskOpenFileName(QStringLiteral("Key outline"), QString(),
                                           QStringLiteral("Outlines (*.dat);;All files (*)"));
    // Cancelling leaves the cell as it was.
    if (chosen.isEmpty()) return;
    // Stored relative to the sheet's folder: with base /s, choosing /s/keys/a.dat writes
    // keys/a.dat.
    KeyTable->item(row, FileColumn)->setText(qs(relativeTo(fileName(chosen), base())));
}

void SheetWindow::openSheet() {
    const QString chosen = AskOpenFileName(QStringLiteral("Open sheet"), QString(),
                                           QStringLiteral("Sheets (*.sheet);;All files (*)"));
    if (chosen.isEmpty()) return;
    const fs::path file = fileName(chosen);
    // A read that throws leaves the table and file_ untouched; warnings are shown one by one only
    // after the new sheet is in place.
    const Sheet s = readSheetFile(file);
    setSheet(s, file);
    for (const std::string& warning : s.warnings)
        ShowMessage(qs(warning));
}

void SheetWindow::saveSheet() {
    // Read before the dialog, so a table with a bad cell throws before any name is asked for.
    const Sheet s = sheet();
    const QString suggested = file_.empty() ? QStringLiteral("untitled.sheet") : qs(file_.string());
    QString chosen = AskSaveFileName(QStringLiteral("Save sheet"), suggested,
                                     QStringLiteral("Sheets (*.sheet)"));
    if (chosen.isEmpty()) return;
    // A name without a dot gets the extension: "run" becomes "run.sheet".
    if (!chosen.contains('.')) chosen += QStringLiteral(".sheet");
    const fs::path file = fileName(chosen);
    // Names stay pointing at the same files from the new sheet's folder.
    Sheet moved = s;
    const fs::path oldBase = base();
    // Relative names are rebased onto the new folder. With old base /a, key b/k.dat and new file
    // /c/x.sheet, the name becomes ../a/b/k.dat; absolute names stay as they are.
    for (SheetKey& key : moved.keys) {
        if (fs::path(key.file).is_absolute()) continue;
        key.file = relativeTo(oldBase / key.file, file.parent_path());
    }
    saveFile(file, sheetText(moved));
    // The table shows the rebased names, and file_ becomes the new file, so the title and later
    // names follow it.
    setSheet(moved, file);
}

void SheetWindow::writeFrames() {
    writeFrames(FrameLook{});
}

void SheetWindow::writeFrames(const FrameLook& look) {
    // The sheet is checked before any settings or files are touched.
    const Sheet s = runnableSheet();
    const SheetRunSettings settings = runSettings();
    // A frame too large to enlarge is refused before anything is written.
    checkFrameLook(settings.width, settings.height, look);
    const fs::path file = sheetFile();
    SequenceOutput output{{}, true, look, {}, {}, {}};
    output.width = settings.width;
    output.height = settings.height;
    // The writer is sized by the number of steps in sheetSequence(s).
    SequenceWriter writer(output, sheetSequence(s).size(), sheetInputs(s, file), {}, ShowNotice);
    std::size_t count = 0;
    // The work runs through writeOffThread; count receives writeSheet's result through the
    // by-reference capture and is read only after the call returns.
    writeOffThread(this, WriteFramesButton->text(), writer,
                   [&] { count = writeSheet(writer, s, file, settings); });
    // The message names the first and last frame files of the run.
    const std::string first = writer.frameFile(0).string();
    const std::string last = writer.frameFile(count - 1).string();
    ShowMessage(QStringLiteral("Wrote %1 frames, %2 to %3.")
                    .arg(count)
                    .arg(qs(first), qs(last)));
}

void SheetWindow::saveGif() {
    saveGif(FpsSpin->value(), PlayMode::Loop);
}

void SheetWindow::saveGif(int fps, PlayMode mode) {
    // Checked before the save dialog, so a sheet that cannot run never asks for a name.
    const Sheet s = runnableSheet();
    const QString suggested =
        file_.empty() ? QStringLiteral("sheet.gif") : qs(file_.stem().string() + ".gif");
    QString chosen =
        AskSaveFileName(QStringLiteral("Save GIF"), suggested, QStringLiteral("GIF (*.gif)"));
    if (chosen.isEmpty()) return;
    if (!chosen.contains('.')) chosen += QStringLiteral(".gif");
    // The sheet file, not the GIF's path, is what key names are resolved against.
    const fs::path file = sheetFile();
    const SheetRunSettings settings = runSettings();
    SequenceWriter writer(SequenceOutput{{}, false, {}, fileName(chosen), mode, GifRate{fps}},
                          sheetSequence(s).size(), sheetInputs(s, file), {}, ShowNotice);
    writeOffThread(this, QStringLiteral("Save GIF"), writer,
                   [&] { writeSheet(writer, s, file, settings); });
    ShowMessage(QStringLiteral("Wrote %1.").arg(chosen));
}

SheetWindow& sheetWindow(TForm1& form) {
    // Only a direct child named "Sheet" counts. The constructor sets that name, so every later
    // call returns the same window.
    auto* w = form.findChild<SheetWindow*>(QStringLiteral("Sheet"), Qt::FindDirectChildrenOnly);
    return w ? *w : *new SheetWindow(form);
}

// The button, the image's menu entry and F6 all run the same open lambda, which raises the one
// shared window.
void installSheet(TForm1& form) {
    QWidget* main = form.Notebook1->page(kMainPage);
    auto open = [&form] {
        SheetWindow& w = sheetWindow(form);
        w.show();
        w.raise();
        w.activateWindow();
    };
    // Free space of page "main", beside the "Preview" button under the image.
    auto* button = new QPushButton(QStringLiteral("Sheet…"), main);
    button->setObjectName(QStringLiteral("SheetButton"));
    button->setGeometry(304, 176, 81, 25);
    button->setToolTip(QStringLiteral("Many keys in one run (F6)"));
    QObject::connect(button, &QPushButton::clicked, &form, guarded(open));

    auto* action = new QAction(QStringLiteral("Sheet…"), form.Image1);
    action->setObjectName(QStringLiteral("SheetAction"));
    form.Image1->addAction(action);
    // With this policy, Image1's right-click menu lists its actions, the sheet entry among them.
    form.Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(action, &QAction::triggered, &form, guarded(open));

    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), main);
    f6->setObjectName(QStringLiteral("SheetShortcut"));
    // F6 acts only while focus is inside page "main" or its children.
    f6->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(f6, &QShortcut::activated, &form, guarded(open));
}

} // namespace vellumo
