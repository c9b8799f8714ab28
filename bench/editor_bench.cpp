// The editor box after a command, against one plain setPlainText of the
// same final text in the same run: "Up" and "Around" on a 200-line outline,
// "Load" of a 20,000-line file, and "Load" of a 1 MB file of 200,000 short
// lines. Each iteration times the command, then the plain set into a box of
// the same size that holds the text from before, so both see the same load;
// "ratio" is command time over plain time. Offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "WindowSetup.h"
#include "form/Unit1.h"
#include "widgets/Controls.h"
#include "widgets/Memo.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QPlainTextEdit> plain;

    Window() {
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>();
        vellumo::setUpWindow(*form);
        form->show();
        form->Notebook1->setActivePage(kEditPage);
        plain = std::make_unique<QPlainTextEdit>();
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        plain->resize(form->Memo2->size());
        plain->show();
        QApplication::processEvents();
    }
};

// Made at first use and closed in main, while the application still exists.
std::unique_ptr<Window>& windowSlot() {
    static std::unique_ptr<Window> w;
    return w;
}

Window& window() {
    if (!windowSlot()) windowSlot() = std::make_unique<Window>();
    return *windowSlot();
}

QString shown(const vellumo::LineList& lines) {
    QString text = QString::fromStdString(lines.text());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// A closed outline of 199 points inside the canvas edges, then the end marker.
std::string outline200() {
    std::string text;
    for (int i = 0; i < 199; ++i) {
        const int x = i == 198 ? 10 : 10 + (i * 37) % 140;
        const int y = i == 198 ? 10 : 10 + (i * 53) % 100;
        text += std::to_string(x) + "," + std::to_string(y) + "\r\n";
    }
    return text + "-3,-3\r\n";
}

std::string shortLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i % 10) + "," + std::to_string(i % 7) + "\r\n";
    return text;
}

void writeFile(const QString& name, const std::string& bytes) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Times one command after prepare() (untimed), then one plain set of the
// command's result into the plain box holding the text from before.
template <class Prepare, class Command>
void paired(benchmark::State& state, Prepare prepare, Command command) {
    Window& w = window();
    Clock::duration commandTime{}, plainTime{};
    for (auto _ : state) {
        state.PauseTiming();
        prepare(w);
        const QString before = shown(w.form->Memo2->Lines());
        QApplication::processEvents();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        command(w);
        const auto t1 = Clock::now();
        state.PauseTiming();
        const QString after = shown(w.form->Memo2->Lines());
        w.plain->setPlainText(before);
        QApplication::processEvents();
        const auto t2 = Clock::now();
        w.plain->setPlainText(after);
        const auto t3 = Clock::now();
        state.ResumeTiming();
        commandTime += t1 - t0;
        plainTime += t3 - t2;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["command_ms"] = ms(commandTime);
    state.counters["plain_ms"] = ms(plainTime);
    state.counters["ratio"] = ms(commandTime) / ms(plainTime);
}

void setOutline(Window& w, const std::string& text) {
    vellumo::LineList::Batch once(w.form->Memo2->Lines());
    w.form->Memo2->Lines().load(text);
}

void Up200(benchmark::State& state) {
    paired(
        state, [](Window& w) { setOutline(w, outline200()); },
        [](Window& w) { w.form->Button25Click(w.form.get()); });
}
BENCHMARK(Up200)->Unit(benchmark::kMillisecond)->UseRealTime();

void Around200(benchmark::State& state) {
    setOutline(window(), outline200());
    paired(
        state, [](Window&) {}, [](Window& w) { w.form->Button31Click(w.form.get()); });
}
BENCHMARK(Around200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Load after emptying the box, so that every load shows a new text.
void loadBench(benchmark::State& state, int lines) {
    const QString name = QStringLiteral("lines%1.dat").arg(lines);
    writeFile(QDir(window().dir.path()).filePath(name), shortLines(lines));
    paired(
        state,
        [&](Window& w) {
            w.form->Button13Click(w.form.get());
            w.form->Edit4->setText(name);
        },
        [](Window& w) { w.form->Button7Click(w.form.get()); });
    state.counters["lines"] = window().form->Memo2->Lines().count();
}

void Load20000(benchmark::State& state) {
    loadBench(state, 20000);
}
BENCHMARK(Load20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 200,000 lines "d,d" of 5 bytes: 1,000,000 bytes, at the read limit.
void Load200000(benchmark::State& state) {
    loadBench(state, 200000);
}
BENCHMARK(Load200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
