#include "preview/PreviewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "frames/Animation.h"
#include "frames/Motion.h"
#include "frames/SequenceWriter.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "preview/PlayClock.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"
#include "widgets/Dialogs.h"
#include "widgets/Guard.h"
#include "widgets/Legend.h"
#include "widgets/LongWork.h"
#include "widgets/Names.h"

namespace vellumo {

namespace {

constexpr int kScale = 3;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// The item of a choice list at its index, the first when none is chosen.
template <typename T, std::size_t N> T chosen(const std::array<T, N>& values, int index) {
    return values[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
}

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QSpinBox* spinBox(QWidget* parent, const char* name, int min, int max, int value) {
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

} // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::setPicture(const QImage& picture) {
    picture_ = picture;
    setFixedSize(picture_.size());
    update();
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void renderPreview(PreviewRenderer& renderer, int step, PreviewLook look,
                   const std::vector<TravelLine>& lines, QImage& image) {
    const FrameRunSettings& s = renderer.settings();
    const QSize size(s.width * look.scale, s.height * look.scale);
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    look.alpha = 0xFF000000u;
    renderer.render(step, look, lines, reinterpret_cast<std::uint32_t*>(image.bits()),
                    static_cast<std::size_t>(image.bytesPerLine() / 4));
}

PreviewWindow::PreviewWindow(PreviewSource source, std::shared_ptr<PlayClock> clock,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), source_(std::move(source)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemPlayClock>()),
      watcher_(new QFileSystemWatcher(this)) {
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(QStringLiteral("Preview"));
    buildPicture();
    layOut();
    connectControls();

    // No run yet: a grey field of the frame's enlarged size.
    const FrameRunSettings s = source_.input().settings;
    QImage empty(std::max(s.width, 1) * kScale, std::max(s.height, 1) * kScale,
                 QImage::Format_RGB32);
    empty.fill(palette().color(QPalette::Mid));
    Canvas->setPicture(empty);
    // The notes wrap rather than widening the window.
    MotionNote->setMaximumWidth(empty.width());
    TimingNote->setMaximumWidth(empty.width());
    // Each way of a sequence has its own timing and motion.
    if (showsSequence())
        for (QComboBox* b : {TimingBox, MotionBox}) {
            b->setEnabled(false);
            b->setToolTip(QStringLiteral("Each way's own, as the sheet gives it"));
        }
    StepLabel->setText(QStringLiteral("0 / 0"));
    setSavable(false);

    // The player's keys reach it from whichever control has the focus.
    qApp->installEventFilter(this);
    Canvas->setFocus();
}

PreviewWindow::~PreviewWindow() {
    clock_->cancel();
}

void PreviewWindow::buildPicture() {
    StaleBanner = named(new QLabel(this), "StaleBanner");
    StaleBanner->setWordWrap(true);
    StaleBanner->setAutoFillBackground(true);
    StaleBanner->setMargin(4);
    QPalette warning = StaleBanner->palette();
    warning.setColor(QPalette::Window, QColor(255, 236, 150));
    warning.setColor(QPalette::WindowText, Qt::black);
    StaleBanner->setPalette(warning);
    StaleBanner->hide();
    Canvas = named(new PreviewCanvas(this), "PreviewCanvas");
    Legend = colourLegend(this, QStringLiteral("earlier"), QStringLiteral("later"));
}

QHBoxLayout* PreviewWindow::buildTransport() {
    FirstButton = named(new QPushButton(QStringLiteral("|<"), this), "FirstButton");
    BackButton = named(new QPushButton(QStringLiteral("<"), this), "BackButton");
    PlayButton = named(new QPushButton(QStringLiteral("Play"), this), "PlayButton");
    ForwardButton = named(new QPushButton(QStringLiteral(">"), this), "ForwardButton");
    LastButton = named(new QPushButton(QStringLiteral(">|"), this), "LastButton");
    StepSlider = named(new QSlider(Qt::Horizontal, this), "StepSlider");
    StepSlider->setRange(0, 0);
    StepSlider->setPageStep(1);
    StepLabel = named(new QLabel(this), "StepLabel");
    StepLabel->setMinimumWidth(
        StepLabel->fontMetrics().horizontalAdvance(QStringLiteral("99 / 99")));
    StepLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* row = new QHBoxLayout;
    for (QPushButton* b : {FirstButton, BackButton, PlayButton, ForwardButton, LastButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b == PlayButton ? 64 : 40);
        row->addWidget(b);
    }
    FirstButton->setToolTip(QStringLiteral("First step (Home)"));
    BackButton->setToolTip(QStringLiteral("One step back (Left)"));
    PlayButton->setToolTip(QStringLiteral("Play or pause (Space)"));
    ForwardButton->setToolTip(QStringLiteral("One step forward (Right)"));
    LastButton->setToolTip(QStringLiteral("Last step (End)"));
    StepSlider->setFocusPolicy(Qt::NoFocus);
    row->addWidget(StepSlider, 1);
    row->addWidget(StepLabel);
    return row;
}

namespace {

void addLabelled(QWidget* parent, QHBoxLayout* row, const char* text, QWidget* w) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setBuddy(w);
    row->addWidget(l);
    row->addWidget(w);
}

} // namespace

QHBoxLayout* PreviewWindow::buildPaceRow() {
    FpsSpin = spinBox(this, "FpsSpin", kMinGifRate, kMaxGifRate, 12);
    ModeBox = named(new QComboBox(this), "ModeBox");
    for (const PlayMode m : kPlayModes)
        ModeBox->addItem(qtext(playModeDisplayName(m)));
    TimingBox = named(new QComboBox(this), "TimingBox");
    for (Timing t : namedTimings())
        TimingBox->addItem(qtext(timingDisplayName(t)));
    // Beside the four curves any timing may be typed (cubic-bezier, steps,
    // spacing); typed forms are not added to the list.
    TimingBox->setEditable(true);
    TimingBox->setInsertPolicy(QComboBox::NoInsert);
    TimingBox->setCompleter(nullptr);
    TimingBox->setMinimumContentsLength(11);
    TimingBox->lineEdit()->setObjectName(QStringLiteral("TimingEntry"));
    TimingBox->setToolTip(
        QStringLiteral("One of the four curves, or type cubic-bezier(x1,y1,x2,y2), steps(n) or "
                       "spacing(f1,...,fN-1): the share of the way at each step 1 to N-1"));
    MotionBox = named(new QComboBox(this), "MotionBox");
    for (const Motion m : kMotions)
        MotionBox->addItem(qtext(motionDisplayName(m)));
    MotionBox->setToolTip(QStringLiteral(
        "Linear: every point on its straight line. Rigid: each stroke turned, scaled and "
        "moved as a whole. Intrinsic: edge lengths and angles blended."));

    auto* row = new QHBoxLayout;
    addLabelled(this, row, "Frames a second", FpsSpin);
    row->addWidget(ModeBox);
    row->addStretch(1);
    addLabelled(this, row, "Timing", TimingBox);
    addLabelled(this, row, "Motion", MotionBox);
    return row;
}

QHBoxLayout* PreviewWindow::buildLookRow() {
    OnionBefore = spinBox(this, "OnionBefore", 0, kMaxOnion, 0);
    OnionAfter = spinBox(this, "OnionAfter", 0, kMaxOnion, 0);
    PointsBox = named(new QCheckBox(QStringLiteral("Where points move"), this), "PointsBox");
    PointsBox->setToolTip(
        QStringLiteral("A grey line from where each point begins (a dot) to where it ends"));
    PathsBox = named(new QCheckBox(QStringLiteral("Paths"), this), "PathsBox");
    PathsBox->setToolTip(QStringLiteral("The path of every point over all steps"));

    auto* row = new QHBoxLayout;
    addLabelled(this, row, "Onion before", OnionBefore);
    addLabelled(this, row, "after", OnionAfter);
    row->addStretch(1);
    row->addWidget(PointsBox);
    row->addWidget(PathsBox);
    return row;
}

QVBoxLayout* PreviewWindow::buildCommandRows() {
    ReloadButton = named(new QPushButton(QStringLiteral("Reload"), this), "ReloadButton");
    WriteFramesButton =
        named(new QPushButton(QStringLiteral("Write frames"), this), "WriteFramesButton");
    SaveGifButton = named(new QPushButton(QStringLiteral("Save GIF…"), this), "SaveGifButton");
    FormatBox = named(new QComboBox(this), "FormatBox");
    for (const FrameFormat f : kFrameFormats)
        FormatBox->addItem(qtext(formatDisplayName(f)));
    FormatBox->setToolTip(QStringLiteral("The frames' file format"));
    ScaleSpin = spinBox(this, "ScaleSpin", 1, kMaxScale, 1);
    ScaleSpin->setPrefix(QStringLiteral("×"));
    ScaleSpin->setToolTip(QStringLiteral("Frames this many times larger"));
    SmoothBox = named(new QCheckBox(QStringLiteral("Smooth"), this), "SmoothBox");
    SmoothBox->setToolTip(QStringLiteral("Anti-aliased lines, in greys"));

    // What "Write frames" writes, on a row of its own above it.
    auto* formats = new QHBoxLayout;
    formats->addStretch(1);
    addLabelled(this, formats, "Frames as", FormatBox);
    formats->addWidget(ScaleSpin);
    formats->addWidget(SmoothBox);
    auto* rows = new QVBoxLayout;
    rows->addLayout(formats);

    auto* row = new QHBoxLayout;
    row->addWidget(ReloadButton);
    row->addStretch(1);
    row->addWidget(WriteFramesButton);
    row->addWidget(SaveGifButton);
    rows->addLayout(row);
    return rows;
}

// Two short rows of settings keep the window no wider than the picture.
void PreviewWindow::layOut() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(StaleBanner);
    layout->addWidget(Canvas, 0, Qt::AlignHCenter);
    layout->addWidget(Legend);
    layout->addLayout(buildTransport());
    layout->addLayout(buildPaceRow());
    layout->addLayout(buildLookRow());
    MotionNote = named(new QLabel(this), "MotionNote");
    MotionNote->setWordWrap(true);
    MotionNote->hide();
    layout->addWidget(MotionNote);
    TimingNote = named(new QLabel(this), "TimingNote");
    TimingNote->setWordWrap(true);
    TimingNote->setStyleSheet(QStringLiteral("color: #b00000"));
    TimingNote->hide();
    layout->addWidget(TimingNote);
    layout->addLayout(buildCommandRows());
}

void PreviewWindow::connectControls() {
    // Every connection goes through the guard: a failed load or write ends
    // that command with the error box.
    auto click = [this](QPushButton* b, auto f) {
        connect(b, &QPushButton::clicked, this, guarded(std::move(f)));
    };
    click(FirstButton, [this] { setStep(0); });
    click(BackButton, [this] { setStep(step_ - 1); });
    click(PlayButton, [this] { togglePlay(); });
    click(ForwardButton, [this] { setStep(step_ + 1); });
    click(LastButton, [this] { setStep(renderer_.frames()); });
    click(ReloadButton, [this] { Reload(); });
    click(WriteFramesButton, [this] { WriteFrames(); });
    click(SaveGifButton, [this] { SaveGif(); });
    connect(StepSlider, &QSlider::valueChanged, this,
            guarded([this] { setStep(StepSlider->value()); }));
    for (QSpinBox* s : {OnionBefore, OnionAfter})
        connect(s, &QSpinBox::valueChanged, this, guarded([this] { redraw(); }));
    for (QCheckBox* b : {PointsBox, PathsBox})
        connect(b, &QCheckBox::toggled, this, guarded([this] { redraw(); }));
    // A timing is used as soon as the text reads as one; what is none is
    // said once the entry is left or Enter pressed, not at every key.
    connect(TimingBox, &QComboBox::currentTextChanged, this,
            guarded([this] { applyTiming(false); }));
    for (auto signal : {&QComboBox::currentIndexChanged, &QComboBox::activated})
        connect(TimingBox, signal, this, guarded([this] { applyTiming(true); }));
    connect(TimingBox->lineEdit(), &QLineEdit::editingFinished, this,
            guarded([this] { applyTiming(true); }));
    connect(MotionBox, &QComboBox::currentIndexChanged, this, guarded([this] { rebuildRun(); }));
    // A new pace or way of playing starts counting from the step shown.
    connect(FpsSpin, &QSpinBox::valueChanged, this, guarded([this] { restartClock(); }));
    connect(ModeBox, &QComboBox::currentIndexChanged, this, guarded([this] { restartClock(); }));
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { inputChanged(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { inputChanged(); });
}

// Space, Left, Right, Home and End belong to the player and F5 reloads,
// whichever control of the window has the focus; a spin field keeps Up and
// Down, and a combo box's open list its own keys (it is a window of its own).
std::function<void()> PreviewWindow::playerAction(int key) {
    switch (key) {
    case Qt::Key_Space:
        return [this] { togglePlay(); };
    case Qt::Key_Left:
        return [this] { setStep(step_ - 1); };
    case Qt::Key_Right:
        return [this] { setStep(step_ + 1); };
    case Qt::Key_Home:
        return [this] { setStep(0); };
    case Qt::Key_End:
        return [this] { setStep(renderer_.frames()); };
    case Qt::Key_F5:
        return [this] { Reload(); };
    default:
        return {};
    }
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // With a modifier the key is the control's (Shift+End selects).
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // The timing entry keeps the keys that edit its text.
    if ((target == TimingBox || target == TimingBox->lineEdit()) && key->key() != Qt::Key_F5)
        return false;
    const std::function<void()> action = playerAction(key->key());
    if (!action) return false;
    runGuarded(action);
    return true;
}

void PreviewWindow::hideEvent(QHideEvent* event) {
    pause();
    QWidget::hideEvent(event);
}

Motion PreviewWindow::motion() const {
    return chosen(kMotions, MotionBox->currentIndex());
}

PlayMode PreviewWindow::mode() const {
    return chosen(kPlayModes, ModeBox->currentIndex());
}

FrameLook PreviewWindow::look() const {
    FrameLook look;
    look.format = chosen(kFrameFormats, FormatBox->currentIndex());
    look.scale = ScaleSpin->value();
    look.smooth = SmoothBox->isChecked();
    return look;
}

std::vector<TravelLine> PreviewWindow::pointLines() const {
    return renderer_.hasRun() ? renderer_.lines(step_) : std::vector<TravelLine>();
}

void PreviewWindow::Reload() {
    reload(false);
}

void PreviewWindow::inputChanged() {
    if (!isVisible() || reloadPending_) return;
    reloadPending_ = true;
    QTimer::singleShot(0, this, [this] { reloadWhenFree(); });
}

// A command that is running (a frame run, a question it asks) finishes with
// what it started from; the reload follows it.
void PreviewWindow::reloadWhenFree() {
    if (!reloadPending_) return;
    if (commandRunning()) {
        afterCommand([self = QPointer<PreviewWindow>(this)] {
            if (self) self->reloadWhenFree();
        });
        return;
    }
    reload(true);
}

void PreviewWindow::reload(bool quiet) {
    reloadPending_ = false;
    const PreviewInput input = source_.input();
    if (showsSequence()) {
        reloadSequence(input, quiet);
        return;
    }
    watch({input.beginName, input.endName});
    PointTables tables;
    std::optional<QString> missing;
    try {
        missing = source_.load(input, tables);
    } catch (const std::exception& e) {
        markStale(failureText(e));
        if (quiet) return;
        throw;
    }
    if (missing) {
        markStale(*missing);
        if (!quiet) ShowMessage(*missing);
        return;
    }
    // A run of fewer than no steps draws nothing, so there is nothing to show.
    if (input.settings.frames < 0) {
        markStale(QStringLiteral("No. of frames %1 makes no frames.").arg(input.settings.frames));
        return;
    }
    loaded_ = tables;
    adopt(input);
}

// Every key loaded for the frame size and pen the owner gives; a sheet that
// cannot run, or a key that fails, names its row.
void PreviewWindow::reloadSequence(const PreviewInput& input, bool quiet) {
    try {
        const SequenceInput in = source_.sequence();
        QStringList keys;
        for (const SheetKey& key : in.sheet.keys)
            keys << QString::fromStdString(keyPath(in.sheetFile, key).string());
        watch(keys);
        SheetRunSettings run;
        run.lineWidth = input.penWidth;
        run.width = input.settings.width;
        run.height = input.settings.height;
        loadedWays_ = loadSheetWays(in.sheet, in.sheetFile, run, &in.where);
        loadedSequence_ = sheetSequence(in.sheet);
        loadedCycle_ = in.sheet.cycle;
    } catch (const std::exception& e) {
        markStale(failureText(e));
        if (quiet) return;
        throw;
    }
    adopt(input);
}

// The two files and their folders: a careful save replaces a file by
// renaming another over it, which only its folder sees (the watch on the old
// file ends with it, and the next load watches the new one); a missing file
// is seen when it appears. A path already watched is left so: removed and
// added again at once, its watch can be lost.
void PreviewWindow::watch(const QStringList& names) {
    QStringList files, folders;
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        const QFileInfo info(name);
        if (info.isFile()) files << info.absoluteFilePath();
        if (info.absoluteDir().exists()) folders << info.absolutePath();
    }
    const auto follow = [this](const QStringList& watched, const QStringList& wanted) {
        for (const QString& path : watched)
            if (!wanted.contains(path)) watcher_->removePath(path);
        for (const QString& path : wanted)
            if (!watched.contains(path)) watcher_->addPath(path);
    };
    // A sheet may name one key file, and so its folder, many times.
    files.removeDuplicates();
    folders.removeDuplicates();
    follow(watcher_->files(), files);
    follow(watcher_->directories(), folders);
}

void PreviewWindow::adopt(const PreviewInput& input) {
    loadedInput_ = input;
    loadedOnce_ = true;
    stale_ = false;
    StaleBanner->hide();
    StaleBanner->clear();
    setSavable(true);
    rebuildRun();
}

void PreviewWindow::markStale(const QString& why) {
    stale_ = true;
    pause();
    StaleBanner->setText(QStringLiteral("Out of date: %1").arg(why));
    StaleBanner->setMaximumWidth(Canvas->width());
    StaleBanner->show();
    setSavable(false);
}

// Only a picture that is up to date, with the timing typed, can be written.
void PreviewWindow::setSavable(bool savable) {
    savable = savable && timingUsable_;
    WriteFramesButton->setEnabled(savable);
    SaveGifButton->setEnabled(savable);
}

// The timing chosen or typed; one that is none keeps the last that was, and
// says so on the window.
void PreviewWindow::applyTiming(bool finished) {
    if (showsSequence()) return;
    const QString typed = TimingBox->currentText().trimmed();
    const std::optional<Timing> t = timingFromTyped(typed.toStdString());
    if (!t && !finished) return;
    if (t && *t == timing_ && typedProblem_.isEmpty()) return;
    typedProblem_ = t ? QString()
                      : QStringLiteral("Timing \"%1\" is no timing: %2. The picture keeps %3.")
                            .arg(typed, qtext(kTimingForms), qtext(timingDisplayName(timing_)));
    if (t) timing_ = *t;
    if (loadedOnce_)
        rebuildRun();
    else
        showTimingProblem(typedProblem_);
}

void PreviewWindow::showTimingProblem(const QString& problem) {
    TimingNote->setText(problem);
    TimingNote->setVisible(!problem.isEmpty());
    timingUsable_ = problem.isEmpty();
    setSavable(loadedOnce_ && !stale_);
}

// The strokes of each way that do not move by its motion.
QString PreviewWindow::sequenceNote() const {
    QStringList notes;
    for (std::size_t w = 0; w < renderer_.wayCount(); ++w) {
        const std::string note = describeFallbacks(renderer_.fallbacks(w));
        if (note.empty()) continue;
        notes << QStringLiteral("Way %1, %2 motion: %3.")
                     .arg(w + 1)
                     .arg(qtext(motionName(renderer_.way(w).settings.motion)))
                     .arg(QString::fromStdString(note));
    }
    return notes.join(QLatin1Char('\n'));
}

FrameRunSettings PreviewWindow::shownSettings() const {
    FrameRunSettings settings = loadedInput_.settings;
    settings.exportPrefix = loadedPrefix().toStdString();
    settings.timing = timing();
    settings.motion = motion();
    return settings;
}

// The export name's prefix of the loaded pair: "cat.dat" and "dog.dat" give
// "cat-dog".
QString PreviewWindow::loadedPrefix() const {
    return QString::fromStdString(
        exportPrefix(loadedInput_.beginName.toStdString(), loadedInput_.endName.toStdString()));
}

void PreviewWindow::rebuildRun() {
    if (!loadedOnce_) return;
    if (showsSequence()) {
        renderer_.setSequence(loadedWays_, loadedSequence_, loadedInput_.penWidth, loadedCycle_);
        const QString note = sequenceNote();
        MotionNote->setText(note);
        MotionNote->setVisible(!note.isEmpty());
    } else {
        const FrameRunSettings settings = shownSettings();
        // A spacing chart that does not fit the frame count draws nothing:
        // the last picture stays, and the note says why.
        const std::string misfit = timingMisfit(settings.timing, settings.frames);
        if (!misfit.empty()) {
            showTimingProblem(!typedProblem_.isEmpty()
                                  ? typedProblem_
                                  : QStringLiteral("Timing %1: %2.")
                                        .arg(qtext(timingName(settings.timing)), qtext(misfit)));
            return;
        }
        showTimingProblem(typedProblem_);
        PointTables deltas = loaded_;
        const int last = toDeltas(deltas);
        renderer_.setRun(deltas, last, settings, loadedInput_.penWidth);
        const std::string note = describeFallbacks(renderer_.fallbacks());
        MotionNote->setText(note.empty() ? QString()
                                         : MotionBox->currentText() + QStringLiteral(" motion: ") +
                                               QString::fromStdString(note) + QStringLiteral("."));
        MotionNote->setVisible(!note.empty());
    }
    const int lastFrame = std::max(renderer_.frames(), 0);
    {
        const QSignalBlocker block(StepSlider);
        StepSlider->setRange(0, lastFrame);
    }
    // The step chosen last, where the new run has it: a frame count typed
    // digit by digit passes through smaller ones on the way.
    showStep(std::clamp(chosenStep_, 0, lastFrame));
    if (playing_) restartClock();
}

void PreviewWindow::setStep(int step) {
    if (!renderer_.hasRun()) return;
    chosenStep_ = std::clamp(step, 0, std::max(renderer_.frames(), 0));
    showStep(chosenStep_);
    if (playing_) restartClock();
}

void PreviewWindow::showStep(int step) {
    step_ = step;
    {
        const QSignalBlocker block(StepSlider);
        StepSlider->setValue(step);
    }
    StepLabel->setText(QStringLiteral("%1 / %2").arg(step).arg(renderer_.frames()));
    if (showsSequence()) {
        // The boxes, which the user cannot change here, show the way's own.
        const SheetFrame f = renderer_.frameAt(step);
        const FrameRunSettings& way = renderer_.way(f.segment).settings;
        StepLabel->setToolTip(QStringLiteral("Way %1, step %2").arg(f.segment + 1).arg(f.step));
        const QSignalBlocker blockTiming(TimingBox), blockMotion(MotionBox);
        TimingBox->setEditText(qtext(timingDisplayName(way.timing)));
        MotionBox->setCurrentIndex(
            static_cast<int>(std::find(std::begin(kMotions), std::end(kMotions), way.motion) -
                             std::begin(kMotions)));
    }
    redraw();
}

void PreviewWindow::redraw() {
    if (!renderer_.hasRun()) return;
    PreviewLook look;
    look.before = OnionBefore->value();
    look.after = OnionAfter->value();
    look.points = PointsBox->isChecked();
    look.paths = PathsBox->isChecked();
    look.scale = kScale;
    renderPreview(renderer_, step_, look, renderer_.lines(step_), image_);
    Canvas->setPicture(image_);
}

void PreviewWindow::togglePlay() {
    if (playing_)
        pause();
    else
        play();
}

void PreviewWindow::play() {
    if (!renderer_.hasRun() || renderer_.frames() <= 0) return;
    // "Once" from its last step plays again from the start.
    if (mode() == PlayMode::Once && step_ == renderer_.frames()) setStep(0);
    playing_ = true;
    PlayButton->setText(QStringLiteral("Pause"));
    restartClock();
}

void PreviewWindow::pause() {
    playing_ = false;
    clock_->cancel();
    PlayButton->setText(QStringLiteral("Play"));
}

void PreviewWindow::restartClock() {
    if (!playing_) return;
    playStart_ = step_;
    playForward_ = forward_;
    frame_ = 0;
    clockStart_ = clock_->now();
    scheduleNext();
}

void PreviewWindow::scheduleNext() {
    const std::int64_t due = clockStart_ + (frame_ + 1) * kNsPerSecond / FpsSpin->value();
    clock_->wakeAt(due, [this] { runGuarded([this] { tick(); }); });
}

void PreviewWindow::tick() {
    if (!playing_) return;
    // The frame due now; frames that came too late to show are left out.
    const std::int64_t dueNow = (clock_->now() - clockStart_) * FpsSpin->value() / kNsPerSecond;
    frame_ = std::max(frame_ + 1, dueNow);
    const PlayPosition p =
        playPosition(mode(), renderer_.frames(), playStart_, playForward_, frame_);
    forward_ = p.forward;
    chosenStep_ = p.step;
    showStep(p.step);
    if (p.finished)
        pause();
    else
        scheduleNext();
}

void PreviewWindow::WriteFrames() {
    if (!renderer_.hasRun() || stale_ || !timingUsable_) return;
    if (showsSequence()) {
        source_.writeFrames(look());
        return;
    }
    // A copy of what was loaded: the editor's lines and the point tables are
    // not this window's to change. The frames and the export are one commit,
    // checked against the two files they are made from.
    PointTables tables = loaded_;
    FrameRunSettings settings = shownSettings();
    settings.look = look();
    // A frame too large to enlarge is refused before anything is written.
    checkFrameLook(settings.width, settings.height, settings.look);
    SequenceWriter writer(runOutput(settings), static_cast<std::size_t>(settings.frames) + 1,
                          {fileName(loadedInput_.beginName), fileName(loadedInput_.endName)},
                          runAfter(settings), ShowNotice);
    RasterCanvas canvas(settings.width, settings.height);
    canvas.setPenWidth(loadedInput_.penWidth);
    LineList exportLines;
    writeOffThread(this, WriteFramesButton->text(), writer,
                   [&] { writeRun(writer, tables, settings, canvas, exportLines); });

    QString how = qtext(timingDisplayName(timing_));
    if (motion() != Motion::Linear)
        how += QStringLiteral(", %1 motion").arg(MotionBox->currentText().toLower());
    if (settings.look.scale > 1) how += QStringLiteral(", ×%1").arg(settings.look.scale);
    if (settings.look.smooth) how += QStringLiteral(", smooth");
    const FrameFormat format = settings.look.format;
    QString text = QStringLiteral("Wrote %1 frames, %2 to %3 (%4)")
                       .arg(settings.frames + 1)
                       .arg(QString::fromStdString(frameName(0, format)))
                       .arg(QString::fromStdString(frameName(settings.frames, format)))
                       .arg(how);
    if (settings.exportStep > 0)
        text += QStringLiteral(", and %1")
                    .arg(QString::fromStdString(
                        exportName(settings.exportPrefix, settings.exportStep)));
    ShowMessage(text + QStringLiteral("."));
}

void PreviewWindow::SaveGif() {
    if (!renderer_.hasRun() || stale_ || !timingUsable_) return;
    if (showsSequence()) {
        source_.saveGif(FpsSpin->value(), mode());
        return;
    }
    const QString typed =
        AskSaveFileName(QStringLiteral("Save GIF"), loadedPrefix() + QStringLiteral(".gif"),
                        QStringLiteral("GIF images (*.gif)"));
    if (typed.isEmpty()) return;
    const QString name = QString::fromStdString(gifFileName(typed.toStdString()));
    // Checked before anything is drawn: the GIF may not replace an input.
    const SequenceOutput output{{}, false, {}, fileName(name), mode(), GifRate{FpsSpin->value()}};
    SequenceWriter writer(output, static_cast<std::size_t>(renderer_.frames()) + 1,
                          {fileName(loadedInput_.beginName), fileName(loadedInput_.endName)}, {},
                          ShowNotice);
    // The window's renderer goes on playing; the work draws with a copy.
    PreviewRenderer renderer = renderer_;
    writeOffThread(this, QStringLiteral("Save GIF"), writer, [&] {
        writeDrawn(writer, [&renderer](std::size_t i) -> const RasterCanvas& {
            return renderer.step(static_cast<std::int32_t>(i));
        });
    });
    ShowMessage(QStringLiteral("Wrote %1.").arg(name));
}

} // namespace vellumo
