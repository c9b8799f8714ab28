#pragma once
// The sheet window: the keys of one animation in a table (file, frames,
// timing, motion, turns, hold; tension, continuity and bias once the sheet
// is smooth), opened from and saved to a sheet file, and written as one
// numbered sequence of frames or one GIF.
#include <QString>
#include <QWidget>
#include <filesystem>

#include "frames/FrameLook.h"
#include "frames/Preview.h"
#include "frames/Sheet.h"

class TForm1;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vellumo {

class PreviewWindow;

class SheetWindow : public QWidget {
    Q_OBJECT
public:
    explicit SheetWindow(TForm1& form);

    // The table's columns.
    enum Column {
        FileColumn,
        FramesColumn,
        TimingColumn,
        MotionColumn,
        TurnsColumn,
        HoldColumn,
        ChooseColumn,
        // Shown while "smooth" is checked, the window wider by them.
        TensionColumn,
        ContinuityColumn,
        BiasColumn
    };

    QTableWidget* KeyTable;
    QPushButton* AddButton;
    QPushButton* RemoveButton;
    QPushButton* UpButton;
    QPushButton* DownButton;
    QCheckBox* CycleBox;
    QCheckBox* SmoothBox;
    QPushButton* OpenButton;
    QPushButton* SaveButton;
    QPushButton* PreviewButton;
    QPushButton* WriteFramesButton;
    QPushButton* SaveGifButton;
    QSpinBox* FpsSpin;

    // The sheet the table shows; SheetError naming the row for a cell that
    // is wrong, or for fewer than two keys.
    Sheet sheet() const;
    void setSheet(const Sheet& sheet, const std::filesystem::path& file);
    // The sheet file the table was opened from or saved to; empty for a new
    // one, whose key names are taken from the working folder.
    const std::filesystem::path& file() const { return file_; }

    void addKey();
    void removeKey();
    void moveKey(int by);
    // Asks for an outline file for the row.
    void chooseFile(int row);
    void openSheet();
    void saveSheet();
    // Plays the whole sequence in a preview window of its own, which follows
    // the table's edits.
    void preview();
    // The sheet's preview, once opened; null before.
    PreviewWindow* previewWindow() const { return preview_; }
    // The sequence as 000.bmp ... in the working folder.
    void writeFrames();
    // The same in the given format, scale and smoothness.
    void writeFrames(const FrameLook& look);
    void saveGif();
    // The same at the given frames a second, played as the mode says.
    void saveGif(int fps, PlayMode mode);

private:
    void buildControls();
    void showKey(int row, const SheetKey& key);
    void showShapeColumns(bool show);
    // The sheet checked as a run needs it: two keys, every file there.
    Sheet runnableSheet() const;
    // Where the keys' names are taken from.
    std::filesystem::path base() const;
    std::filesystem::path sheetFile() const;
    std::string shownName() const;
    // The pen and frame every way of a run shares.
    SheetRunSettings runSettings() const;
    // The table or a setting the preview follows has changed.
    void edited();

    TForm1& form_;
    std::filesystem::path file_;
    PreviewWindow* preview_ = nullptr;
};

// Adds the way to open the window to the form: F6 and a button on page
// "main", and an entry in the preview image's right-click menu.
void installSheet(TForm1& form);
SheetWindow& sheetWindow(TForm1& form);

} // namespace vellumo
