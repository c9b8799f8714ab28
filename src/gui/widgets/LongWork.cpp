#include "widgets/LongWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "frames/SequenceWriter.h"
#include "outline/Stop.h"
#include "widgets/Dialogs.h"
#include "widgets/Names.h"

namespace vellumo {

namespace {

// The wait cursor, until the progress box shows or the work has ended.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore() {
        if (std::exchange(set_, false)) QApplication::restoreOverrideCursor();
    }

private:
    bool set_ = true;
};

// A close of one of the windows, or of a window one of them stands on, asks
// the work to stop. The close itself goes on as it would: the form puts it
// off until its command has ended, another window hides.
class StopOnClose : public QObject {
public:
    explicit StopOnClose(std::initializer_list<QWidget*> from) {
        for (QWidget* w : from)
            for (w = w ? w->window() : nullptr; w;
                 w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
                windows_.emplace_back(w);
        qApp->installEventFilter(this);
    }
    ~StopOnClose() override { qApp->removeEventFilter(this); }
    StopOnClose(const StopOnClose&) = delete;
    StopOnClose& operator=(const StopOnClose&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            for (const QPointer<QWidget>& w : windows_)
                if (w == watched) requestStop();
        return false;
    }

private:
    std::vector<QPointer<QWidget>> windows_;
};

// The latest progress the work's thread told, for the window's to show.
class Told {
public:
    void set(const Progress& progress) {
        const std::lock_guard lock(mutex_);
        latest_ = progress;
    }
    std::optional<Progress> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(latest_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<Progress> latest_;
};

} // namespace

void runLongWork(QWidget* owner, const QString& title,
                 const std::function<void(const ProgressSink& progress)>& work) {
    clearStopRequest();
    Told told;
    const ProgressSink sink = [&told](const Progress& progress) { told.set(progress); };
    const InputHold hold;
    WaitCursor cursor;
    const StopOnClose closes{owner, QApplication::activeWindow()};
    const QPointer<QWidget> parent(owner);
    std::unique_ptr<ProgressBox> box;
    QEventLoop loop;

    QTimer look;
    look.setInterval(ProgressMeter::kInterval);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (const std::optional<Progress> p = told.take())
            box->setProgress(qtext(progressText(*p)), p->done, p->total);
    });
    const auto showBox = [&] {
        cursor.restore();
        box = dialogs().showProgress(parent, title, [] { requestStop(); });
        look.start();
    };
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, showBox);
    // Without a delay the box is up before the work starts.
    if (dialogs().progressDelay().count() <= 0)
        showBox();
    else
        due.start(dialogs().progressDelay());

    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            work(sink);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();

    look.stop();
    box.reset();
    // A stop asked for once the files were being replaced came too late:
    // the work has finished, and the next starts afresh.
    clearStopRequest();
    if (failure) std::rethrow_exception(failure);
}

void writeOffThread(QWidget* owner, const QString& title, SequenceWriter& writer,
                    const std::function<void()>& write) {
    writer.open();
    runLongWork(owner, title, [&](const ProgressSink& progress) {
        writer.setProgress(progress);
        // The sink lives only as long as the work.
        struct Quiet {
            SequenceWriter& writer;
            ~Quiet() { writer.setProgress({}); }
        } quiet{writer};
        write();
    });
}

} // namespace vellumo
