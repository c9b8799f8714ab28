#include "preview/PreviewWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "form/Unit1.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "pages/WorkCommand.h"
#include "raster/Gif.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Guard.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"
#include "widgets/SpinEdit.h"

namespace vellumo {

namespace {

constexpr int kScale = 3;
constexpr qint64 kNsPerSecond = 1'000'000'000;

const char* const kModeNames[] = {"Loop", "Ping-pong", "Once"};
const char* const kFormatNames[] = {"BMP", "PNG", "SVG"};
constexpr FrameFormat kFormats[] = {FrameFormat::Bmp, FrameFormat::Png, FrameFormat::Svg};
constexpr PlayMode kModes[] = {PlayMode::Loop, PlayMode::PingPong, PlayMode::Once};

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

PreviewWindow::PreviewWindow(TForm1& form) : QWidget(&form, Qt::Window), form_(form) {
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(QStringLiteral("Preview"));
    buildControls();

    // No run yet: a grey field of the frame's enlarged size.
    QImage empty(form.SpinEdit1->Value() * kScale, form.SpinEdit2->Value() * kScale,
                 QImage::Format_RGB32);
    empty.fill(palette().color(QPalette::Mid));
    Canvas->setPicture(empty);
    StepLabel->setText(QStringLiteral("0 / 0"));

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, guarded([this] { tick(); }));
}

void PreviewWindow::buildControls() {
    Canvas = named(new PreviewCanvas(this), "PreviewCanvas");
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
    FpsSpin = spinBox(this, "FpsSpin", 1, 60, 12);
    ModeBox = named(new QComboBox(this), "ModeBox");
    for (const char* m : kModeNames)
        ModeBox->addItem(QString::fromLatin1(m));
    OnionBefore = spinBox(this, "OnionBefore", 0, kMaxOnion, 0);
    OnionAfter = spinBox(this, "OnionAfter", 0, kMaxOnion, 0);
    PointsBox = named(new QCheckBox(QStringLiteral("Points"), this), "PointsBox");
    TimingBox = named(new QComboBox(this), "TimingBox");
    for (Timing t : namedTimings())
        TimingBox->addItem(qtext(timingDisplayName(t)));
    ReloadButton = named(new QPushButton(QStringLiteral("Reload"), this), "ReloadButton");
    FormatBox = named(new QComboBox(this), "FormatBox");
    for (const char* f : kFormatNames)
        FormatBox->addItem(QString::fromLatin1(f));
    FormatBox->setToolTip(QStringLiteral("The frames' file format"));
    ScaleSpin = spinBox(this, "ScaleSpin", 1, kMaxScale, 1);
    ScaleSpin->setPrefix(QStringLiteral("×"));
    ScaleSpin->setToolTip(QStringLiteral("Frames this many times larger"));
    SmoothBox = named(new QCheckBox(QStringLiteral("Smooth"), this), "SmoothBox");
    SmoothBox->setToolTip(QStringLiteral("Anti-aliased lines, in greys"));
    WriteFramesButton =
        named(new QPushButton(QStringLiteral("Write frames"), this), "WriteFramesButton");
    SaveGifButton = named(new QPushButton(QStringLiteral("Save GIF…"), this), "SaveGifButton");
    SaveGifButton->setEnabled(false);

    auto* transport = new QHBoxLayout;
    for (QPushButton* b : {FirstButton, BackButton, PlayButton, ForwardButton, LastButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b == PlayButton ? 64 : 40);
        transport->addWidget(b);
    }
    FirstButton->setToolTip(QStringLiteral("First step (Home)"));
    BackButton->setToolTip(QStringLiteral("One step back (Left)"));
    PlayButton->setToolTip(QStringLiteral("Play or pause (Space)"));
    ForwardButton->setToolTip(QStringLiteral("One step forward (Right)"));
    LastButton->setToolTip(QStringLiteral("Last step (End)"));
    StepSlider->setFocusPolicy(Qt::NoFocus);
    transport->addWidget(StepSlider, 1);
    transport->addWidget(StepLabel);

    // Two short rows keep the window no wider than the picture.
    auto* pace = new QHBoxLayout;
    auto* look = new QHBoxLayout;
    auto labelled = [this](QHBoxLayout* row, const char* text, QWidget* w) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setBuddy(w);
        row->addWidget(l);
        row->addWidget(w);
    };
    labelled(pace, "Frames a second", FpsSpin);
    pace->addWidget(ModeBox);
    pace->addStretch(1);
    labelled(pace, "Timing", TimingBox);
    labelled(look, "Onion before", OnionBefore);
    labelled(look, "after", OnionAfter);
    look->addStretch(1);
    look->addWidget(PointsBox);

    auto* commands = new QHBoxLayout;
    commands->addWidget(ReloadButton);
    commands->addStretch(1);
    commands->addWidget(FormatBox);
    commands->addWidget(ScaleSpin);
    commands->addWidget(SmoothBox);
    commands->addWidget(WriteFramesButton);
    commands->addWidget(SaveGifButton);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Canvas, 0, Qt::AlignHCenter);
    layout->addLayout(transport);
    layout->addLayout(pace);
    layout->addLayout(look);
    layout->addLayout(commands);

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
    connect(PointsBox, &QCheckBox::toggled, this, guarded([this] { redraw(); }));
    connect(TimingBox, &QComboBox::currentIndexChanged, this, guarded([this] { rebuildRun(); }));
    // A new pace or way of playing starts counting from the step shown.
    connect(FpsSpin, &QSpinBox::valueChanged, this, guarded([this] { restartClock(); }));
    connect(ModeBox, &QComboBox::currentIndexChanged, this, guarded([this] { restartClock(); }));

    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_Space), [this] { togglePlay(); }},
        {QKeySequence(Qt::Key_Left), [this] { setStep(step_ - 1); }},
        {QKeySequence(Qt::Key_Right), [this] { setStep(step_ + 1); }},
        {QKeySequence(Qt::Key_Home), [this] { setStep(0); }},
        {QKeySequence(Qt::Key_End), [this] { setStep(renderer_.frames()); }},
        {QKeySequence(Qt::Key_F5), [this] { Reload(); }},
    };
    for (const auto& [key, f] : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, guarded(f));
    }
    Canvas->setFocus();
}

Timing PreviewWindow::timing() const {
    const std::vector<Timing> timings = namedTimings();
    const int last = static_cast<int>(timings.size()) - 1;
    return timings[static_cast<std::size_t>(std::clamp(TimingBox->currentIndex(), 0, last))];
}

PlayMode PreviewWindow::mode() const {
    return kModes[std::clamp(ModeBox->currentIndex(), 0, 2)];
}

FrameLook PreviewWindow::look() const {
    FrameLook look;
    look.format = kFormats[std::clamp(FormatBox->currentIndex(), 0, 2)];
    look.scale = ScaleSpin->value();
    look.smooth = SmoothBox->isChecked();
    return look;
}

std::vector<TravelLine> PreviewWindow::pointLines() const {
    return travelLines(renderer_.deltas(), renderer_.last());
}

void PreviewWindow::Reload() {
    // Loaded as "Work" loads, into a copy of the point tables: what the
    // tables hold past a file's end takes part as it would in a run, and
    // the tables themselves stay as they are.
    PointTables tables = pointTables();
    LineList scratch;
    if (!loadBeginAndEnd(form_, tables, scratch)) return;
    adopt(tables, frameRunSettings(form_), form_.SpinEdit3->Value());
}

void PreviewWindow::adopt(const PointTables& loaded, const FrameRunSettings& settings,
                          int penWidth) {
    loaded_ = loaded;
    runSettings_ = settings;
    penWidth_ = penWidth;
    loadedOnce_ = true;
    SaveGifButton->setEnabled(true);
    rebuildRun();
}

void PreviewWindow::rebuildRun() {
    if (!loadedOnce_) return;
    PointTables deltas = loaded_;
    const int last = toDeltas(deltas);
    FrameRunSettings settings = runSettings_;
    settings.timing = timing();
    renderer_.setRun(deltas, last, settings, penWidth_);
    lines_ = pointLines();
    {
        const QSignalBlocker block(StepSlider);
        StepSlider->setRange(0, settings.frames);
    }
    showStep(std::clamp(step_, 0, settings.frames));
}

void PreviewWindow::setStep(int step) {
    if (!renderer_.hasRun()) return;
    showStep(std::clamp(step, 0, renderer_.frames()));
    if (playing_) restartClock();
}

void PreviewWindow::showStep(int step) {
    step_ = step;
    {
        const QSignalBlocker block(StepSlider);
        StepSlider->setValue(step);
    }
    StepLabel->setText(QStringLiteral("%1 / %2").arg(step).arg(renderer_.frames()));
    redraw();
}

void PreviewWindow::redraw() {
    if (!renderer_.hasRun()) return;
    PreviewLook look;
    look.before = OnionBefore->value();
    look.after = OnionAfter->value();
    look.points = PointsBox->isChecked();
    look.scale = kScale;
    renderPreview(renderer_, step_, look, lines_, image_);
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
    if (mode() == PlayMode::Once && step_ == renderer_.frames()) showStep(0);
    playing_ = true;
    PlayButton->setText(QStringLiteral("Pause"));
    restartClock();
}

void PreviewWindow::pause() {
    playing_ = false;
    timer_->stop();
    PlayButton->setText(QStringLiteral("Play"));
}

void PreviewWindow::restartClock() {
    if (!playing_) return;
    playStart_ = step_;
    playForward_ = forward_;
    frame_ = 0;
    clock_.start();
    scheduleNext();
}

void PreviewWindow::scheduleNext() {
    const qint64 due = (frame_ + 1) * kNsPerSecond / FpsSpin->value();
    const qint64 wait = due - clock_.nsecsElapsed();
    timer_->start(static_cast<int>(std::max<qint64>(0, (wait + 999'999) / 1'000'000)));
}

void PreviewWindow::tick() {
    if (!playing_) return;
    // The frame due now; frames that came too late to show are left out.
    const qint64 dueNow = clock_.nsecsElapsed() * FpsSpin->value() / kNsPerSecond;
    frame_ = std::max(frame_ + 1, dueNow);
    const PlayPosition p =
        playPosition(mode(), renderer_.frames(), playStart_, playForward_, frame_);
    forward_ = p.forward;
    showStep(p.step);
    if (p.finished)
        pause();
    else
        scheduleNext();
}

void PreviewWindow::WriteFrames() {
    // A frame too large to enlarge is refused before anything is loaded.
    const FrameLook how = look();
    checkFrameLook(form_.SpinEdit1->Value(), form_.SpinEdit2->Value(), how);
    form_.Action1Execute(&form_);
    PointTables& tables = pointTables();
    if (!loadBeginAndEnd(form_, tables, form_.Memo1->Lines())) return;
    const FrameRunSettings settings = frameRunSettings(form_, timing());
    // The window shows what is being written.
    adopt(tables, settings, form_.SpinEdit3->Value());
    runFrameRun(form_, timing(), how);

    QString what = TimingBox->currentText();
    if (how.scale > 1) what += QStringLiteral(", ×%1").arg(how.scale);
    if (how.smooth) what += QStringLiteral(", smooth");
    QString text = QStringLiteral("Wrote %1 frames, %2 to %3 (%4)")
                       .arg(settings.frames + 1)
                       .arg(QString::fromStdString(frameName(0, how.format)))
                       .arg(QString::fromStdString(frameName(settings.frames, how.format)))
                       .arg(what);
    if (settings.exportStep > 0)
        text += QStringLiteral(", and %1")
                    .arg(QString::fromStdString(
                        exportName(settings.exportPrefix, settings.exportStep)));
    ShowMessage(text + QStringLiteral("."));
}

void PreviewWindow::SaveGif() {
    if (!renderer_.hasRun()) return;
    const QString suggested = QString::fromStdString(
        exportPrefix(form_.Edit1->text().toStdString(), form_.Edit2->text().toStdString()) +
        ".gif");
    const QString name = AskSaveFileName(QStringLiteral("Save GIF"), suggested,
                                         QStringLiteral("GIF images (*.gif)"));
    if (name.isEmpty()) return;
    writePreviewGif(renderer_, mode(), FpsSpin->value(), name);
    ShowMessage(QStringLiteral("Wrote %1.").arg(name));
}

PreviewWindow* previewWindow(TForm1& form) {
    auto* w = form.findChild<PreviewWindow*>(QStringLiteral("Preview"), Qt::FindDirectChildrenOnly);
    return w ? w : new PreviewWindow(form);
}

PreviewWindow* openPreview(TForm1& form) {
    PreviewWindow* w = previewWindow(form);
    w->show();
    w->raise();
    w->activateWindow();
    w->Reload();
    return w;
}

void installPreview(TForm1& form) {
    QWidget* main = form.Notebook1->page(QStringLiteral("main"));
    auto open = [&form] { openPreview(form); };

    // Free space of page "main", under the preview image as laid out.
    auto* button = new QPushButton(QStringLiteral("Preview"), main);
    button->setObjectName(QStringLiteral("PreviewButton"));
    button->setGeometry(217, 176, 81, 25);
    button->setToolTip(QStringLiteral("Play the in-between before writing it (F5)"));
    QObject::connect(button, &QPushButton::clicked, &form, guarded(open));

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

void writePreviewGif(PreviewRenderer& renderer, PlayMode mode, int fps, const QString& name) {
    GifEncoder gif(gifDelayForRate(fps));
    for (std::int32_t i : animationSteps(mode, renderer.frames()))
        gif.addFrame(renderer.step(i));
    saveFile(fileName(name), gif.finish());
}

} // namespace vellumo
