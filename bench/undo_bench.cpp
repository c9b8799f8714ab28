// Undo and redo of a 200,000-line "Load" beside the Load itself, in the
// window (the editor box shown, the canvas drawn) and in the core alone
// (the line list and its history). The goal: undo and redo each within
// 2 x the Load. "undo_ratio" and "redo_ratio" are their times over the
// Load's in the same run. Offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "WindowSetup.h"
#include "form/Unit1.h"
#include "history/FormHistory.h"
#include "history/History.h"
#include "outline/Entry.h"
#include "outline/LineList.h"
#include "widgets/Controls.h"
#include "widgets/Memo.h"

namespace {

using Clock = std::chrono::steady_clock;

// 200,000 lines "d,d" of 5 bytes: 1,000,000 bytes, at the read limit.
std::string shortLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i % 10) + "," + std::to_string(i % 7) + "\r\n";
    return text;
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;

    Window() {
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>();
        vellumo::setUpWindow(*form);
        form->show();
        form->Notebook1->setActivePage(kEditPage);
        QApplication::processEvents();
    }
};

std::unique_ptr<Window>& windowSlot() {
    static std::unique_ptr<Window> w;
    return w;
}

Window& window() {
    if (!windowSlot()) windowSlot() = std::make_unique<Window>();
    return *windowSlot();
}

double ms(Clock::duration d, benchmark::State& state) {
    return std::chrono::duration<double, std::milli>(d).count() /
           static_cast<double>(state.iterations());
}

void counters(benchmark::State& state, Clock::duration load, Clock::duration undo,
              Clock::duration redo) {
    state.counters["load_ms"] = ms(load, state);
    state.counters["undo_ms"] = ms(undo, state);
    state.counters["redo_ms"] = ms(redo, state);
    state.counters["undo_ratio"] = ms(undo, state) / ms(load, state);
    state.counters["redo_ratio"] = ms(redo, state) / ms(load, state);
}

// "Load" pressed over a short outline, then Ctrl+Z and Ctrl+Shift+Z, as the
// window runs them: the box shows the text, the canvas is drawn.
void WindowLoad200000(benchmark::State& state) {
    Window& w = window();
    TForm1& form = *w.form;
    const QString name = QStringLiteral("lines200000.dat");
    {
        QFile f(QDir(w.dir.path()).filePath(name));
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        const std::string bytes = shortLines(200000);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    vellumo::FormHistory& history = *vellumo::formHistory(form);
    Clock::duration load{}, undo{}, redo{};
    for (auto _ : state) {
        state.PauseTiming();
        {
            vellumo::CommandScope step(form.commands, form.Button24, QStringLiteral("Star"));
            form.Button24Click(&form);
        }
        form.Edit4->setText(name);
        QApplication::processEvents();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        {
            vellumo::CommandScope step(form.commands, form.Button7, QStringLiteral("Load"));
            form.Button7Click(&form);
        }
        const auto t1 = Clock::now();
        history.undoEditor();
        const auto t2 = Clock::now();
        history.redoEditor();
        const auto t3 = Clock::now();
        state.PauseTiming();
        if (form.Memo2->Lines().count() != 200000) state.SkipWithError("redo lost lines");
        QApplication::processEvents();
        state.ResumeTiming();
        load += t1 - t0;
        undo += t2 - t1;
        redo += t3 - t2;
    }
    counters(state, load, undo, redo);
}
BENCHMARK(WindowLoad200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The core alone: the text read into a line list and cleaned, recorded as
// one step; then undone and redone.
void CoreLoad200000(benchmark::State& state) {
    const std::string text = shortLines(200000);
    vellumo::LineList lines;
    vellumo::history::PageHistory history;
    history.reset(lines);
    Clock::duration load{}, undo{}, redo{};
    for (auto _ : state) {
        state.PauseTiming();
        lines.clear();
        lines.append("1,1");
        history.record("x , y", lines);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        lines.load(text);
        vellumo::cleanLines(lines);
        history.record("Load", lines);
        const auto t1 = Clock::now();
        history.undo(lines);
        const auto t2 = Clock::now();
        history.redo(lines);
        const auto t3 = Clock::now();
        load += t1 - t0;
        undo += t2 - t1;
        redo += t3 - t2;
    }
    counters(state, load, undo, redo);
}
BENCHMARK(CoreLoad200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windowSlot().reset();
    return 0;
}
