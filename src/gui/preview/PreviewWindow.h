#pragma once
// The preview window: plays the in-between of the two files named on page
// "main" before anything is written, with onion skin, the way every point
// travels, a choice of timing, and the frames or an animated GIF on request.
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "frames/FrameFormat.h"
#include "frames/Preview.h"

class TForm1;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace vellumo {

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
    explicit PreviewWindow(TForm1& form);

    PreviewCanvas* Canvas;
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
    QPushButton* ReloadButton;
    QComboBox* FormatBox; // what "Write frames" writes: BMP, PNG or SVG
    QSpinBox* ScaleSpin;  // how many times larger, 1 to 16
    QCheckBox* SmoothBox; // anti-aliased, in greys
    QPushButton* WriteFramesButton;
    QPushButton* SaveGifButton;

    // Loads the two files named on page "main" as "Work" does, with its
    // messages, and with its frame count and line width; when a file is
    // missing or fails, what the window showed stays.
    void Reload();
    // "Work" with the chosen timing, in the chosen format, scale and
    // smoothing, then says what it wrote.
    void WriteFrames();
    // Asks for a file name, then writes the animated GIF.
    void SaveGif();

    void setStep(int step);
    int step() const { return step_; }
    bool hasRun() const { return renderer_.hasRun(); }
    bool playing() const { return playing_; }
    void play();
    void pause();
    void togglePlay();

    Timing timing() const;
    PlayMode mode() const;
    FrameLook look() const;

    // The lines the "Points" overlay draws: the one place they come from.
    std::vector<TravelLine> pointLines() const;

private:
    void adopt(const PointTables& loaded, const FrameRunSettings& settings, int penWidth);
    void rebuildRun();
    void showStep(int step);
    void redraw();
    void restartClock();
    void scheduleNext();
    void tick();
    void buildControls();

    TForm1& form_;
    PreviewRenderer renderer_;
    PointTables loaded_{}; // as loaded: the end tables are end positions
    FrameRunSettings runSettings_{};
    int penWidth_ = 1;
    bool loadedOnce_ = false;
    std::vector<TravelLine> lines_;
    QImage image_;
    int step_ = 0;

    // Playing: frame f is due f / fps seconds after the clock started, so
    // a late frame never delays the ones after it.
    bool playing_ = false;
    QTimer* timer_;
    QElapsedTimer clock_;
    qint64 frame_ = 0;
    int playStart_ = 0;
    bool forward_ = true;
    bool playForward_ = true;
};

// The preview window of the form, made at the first call.
PreviewWindow* previewWindow(TForm1& form);
// Shows the preview window and loads it.
PreviewWindow* openPreview(TForm1& form);
// The ways to the preview on page "main": F5, the "Preview" button and the
// "Preview…" menu of the preview image.
void installPreview(TForm1& form);

// Writes the steps of the run as an animated GIF at fps frames a second:
// 0..N, and for ping-pong back down to 1, looping.
void writePreviewGif(PreviewRenderer& renderer, PlayMode mode, int fps, const QString& name);

} // namespace vellumo
