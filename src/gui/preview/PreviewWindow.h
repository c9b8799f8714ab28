#pragma once
// The preview window: plays the in-between of two outline files before
// anything is written, with onion skin, the way every point travels, a
// choice of timing and motion, and the frames or an animated GIF on request. It follows
// what it shows: the two files on disk and the settings its owner holds, and
// says so when it cannot.
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frames/FrameFormat.h"
#include "frames/Preview.h"
#include "frames/Sheet.h"

class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace vellumo {

class PlayClock;

// What the preview is to show, as its owner holds it now.
struct PreviewInput {
    QString beginName; // as typed, relative to the working directory
    QString endName;
    // Frame count, export step and size; the timing is the window's own, the
    // export name is made from the two names.
    FrameRunSettings settings;
    std::int32_t penWidth = 1;
};

// A sequence of many keys (a sheet) as its owner holds it now.
struct SequenceInput {
    Sheet sheet;                     // ready to run: every key's file there
    std::filesystem::path sheetFile; // the key names are relative to its folder
    SheetPlace where;                // how a key that fails to load is named
};

// How the preview reaches what it shows; its owner fills it in.
struct PreviewSource {
    std::function<PreviewInput()> input;
    // Fills `tables` with the two files of `input` as a run would have them.
    // Gives the message for a missing file, nothing when both loaded; a
    // conversion or file error is thrown.
    std::function<std::optional<QString>(const PreviewInput& input, PointTables& tables)> load;

    // Set for a sequence: the window plays the whole of it, each way with
    // its own frames, timing and motion, and `load` is not used (`input`
    // still gives the frame size and the pen). Throws SheetError for a
    // sheet that cannot run.
    std::function<SequenceInput()> sequence;
    // The sequence's own "Write frames" (in the look chosen) and "Save GIF…"
    // (at the given rate, played as the mode says).
    std::function<void(const FrameLook& look)> writeFrames;
    std::function<void(int fps, PlayMode mode)> saveGif;
};

// The enlarged step, shown pixel for pixel.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// Step `step` of the renderer's run composed straight into a 32-bit image of
// the enlarged size.
void renderPreview(PreviewRenderer& renderer, int step, PreviewLook look,
                   const std::vector<TravelLine>& lines, QImage& image);

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // Without a clock, the system's.
    explicit PreviewWindow(PreviewSource source, std::shared_ptr<PlayClock> clock = nullptr,
                           QWidget* parent = nullptr);
    ~PreviewWindow() override;

    QLabel* StaleBanner;
    PreviewCanvas* Canvas;
    QLabel* Legend;
    QPushButton* FirstButton;
    QPushButton* BackButton;
    QPushButton* PlayButton;
    QPushButton* ForwardButton;
    QPushButton* LastButton;
    QSlider* StepSlider;
    QLabel* StepLabel;
    QSpinBox* FpsSpin;
    QComboBox* ModeBox;
    QSpinBox* OnionBefore;
    QSpinBox* OnionAfter;
    QCheckBox* PointsBox;
    QComboBox* TimingBox;
    QComboBox* MotionBox;
    QCheckBox* PathsBox;
    // Says which strokes do not move by the chosen motion; hidden when all do.
    QLabel* MotionNote;
    // Says why the typed timing is not used; hidden when it is.
    QLabel* TimingNote;
    QPushButton* ReloadButton;
    QComboBox* FormatBox; // what "Write frames" writes: BMP, PNG or SVG
    QSpinBox* ScaleSpin;  // how many times larger, 1 to 16
    QCheckBox* SmoothBox; // anti-aliased, in greys
    QPushButton* WriteFramesButton;
    QPushButton* SaveGifButton;

    // Loads the two files its owner names, with "Work"'s messages and with
    // its frame count and line width. When a file is missing or fails, the
    // last good picture stays, marked out of date.
    void Reload();
    // A file or a setting it shows has changed: reloads at the next turn of
    // the event loop (once for many changes, after a running command), with
    // a failure shown on the window only.
    void inputChanged();
    // The loaded pair as shown, in the chosen format, scale and smoothing:
    // its frames, and its step outline for an export step; then says what
    // it wrote.
    void WriteFrames();
    // Asks for a file name, then writes the loaded pair as an animated GIF
    // in the chosen mode.
    void SaveGif();

    void setStep(int step);
    int step() const { return step_; }
    bool hasRun() const { return renderer_.hasRun(); }
    // The last load failed: the picture is of an earlier one.
    bool stale() const { return stale_; }
    bool reloadPending() const { return reloadPending_; }
    bool playing() const { return playing_; }
    void play();
    void pause();
    void togglePlay();

    // The timing in use: the last one chosen or typed that could be used.
    Timing timing() const { return timing_; }
    // Shows a sequence of many keys rather than one pair.
    bool showsSequence() const { return static_cast<bool>(source_.sequence); }
    Motion motion() const;
    PlayMode mode() const;
    FrameLook look() const;

    // The lines the "Points" overlay draws: the one place they come from.
    std::vector<TravelLine> pointLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildPicture();
    QHBoxLayout* buildTransport();
    QHBoxLayout* buildPaceRow();
    QHBoxLayout* buildLookRow();
    QVBoxLayout* buildCommandRows();
    void layOut();
    void connectControls();

    void reload(bool quiet);
    void reloadSequence(const PreviewInput& input, bool quiet);
    void reloadWhenFree();
    void watch(const QStringList& names);
    void adopt(const PreviewInput& input);
    // finished: the entry was left or Enter pressed, so a text that is no
    // timing is said to be none.
    void applyTiming(bool finished);
    void showTimingProblem(const QString& problem);
    QString sequenceNote() const;
    void markStale(const QString& why);
    void setSavable(bool savable);
    FrameRunSettings shownSettings() const;
    QString loadedPrefix() const;
    void rebuildRun();
    void showStep(int step);
    void redraw();
    std::function<void()> playerAction(int key);
    void restartClock();
    void scheduleNext();
    void tick();

    PreviewSource source_;
    std::shared_ptr<PlayClock> clock_;
    QFileSystemWatcher* watcher_;
    PreviewRenderer renderer_;
    PreviewInput loadedInput_;
    PointTables loaded_{}; // as loaded: the end tables are end positions
    std::vector<SheetWay> loadedWays_; // a sequence's, as loaded
    std::vector<SheetFrame> loadedSequence_;
    bool loadedCycle_ = false;
    Timing timing_ = Timing::Linear;
    bool timingUsable_ = true; // what is typed is a timing that fits the run
    QString typedProblem_;     // why the typed text is no timing
    bool loadedOnce_ = false;
    bool stale_ = false;
    bool reloadPending_ = false;
    QImage image_;
    int step_ = 0;       // shown
    int chosenStep_ = 0; // asked for, by hand or by playing

    // Playing: frame f is due f / fps seconds after the clock started, so
    // a late frame never delays the ones after it.
    bool playing_ = false;
    std::int64_t clockStart_ = 0;
    std::int64_t frame_ = 0;
    int playStart_ = 0;
    bool forward_ = true;
    bool playForward_ = true;
};

} // namespace vellumo
