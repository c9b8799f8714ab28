#pragma once
// Work handed to a thread of its own, taken in the order given: a run goes
// on drawing its next steps while the ones it handed over are written on
// the second processor. The queue is bounded in bytes, so
// memory stays bounded however slow the work; items the work is done with
// come back as spares, so their buffers are allocated once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace vellumo {

// True when this process may run on more than one processor (its affinity
// mask, so a run started under `taskset -c 0` works in one thread).
bool severalProcessors();

// Keeps a worker and the thread that hands it work on processors of their
// own, when the process may use more than one. A kernel that packs threads
// onto as few processors as it can puts a new thread on its maker's
// processor, and a thread it wakes beside the one that woke it, and leaves
// them sharing it for milliseconds, about as long as a whole run of small
// frames: the two would take turns.
class KeptApart {
public:
    KeptApart() = default;
    ~KeptApart() { release(); }
    KeptApart(const KeptApart&) = delete;
    KeptApart& operator=(const KeptApart&) = delete;
    // A worker just made: kept off the processor of the thread that made
    // it, so that it starts at once on another.
    static void startApart(std::thread& worker);
    // Called on the thread that hands the worker its work, before each
    // item; the first call places them: that thread stays on the processor
    // it runs on now, and the worker may use any other.
    void place(std::thread& worker);
    // That thread's own processors given back, when called on it and they
    // are still as place() left them.
    void release();

private:
    bool tried_ = false;
    bool placed_ = false;
    pthread_t caller_{};
    int callerAt_ = -1;
    cpu_set_t callerWas_{};
};

// The processor the calling thread runs on; -1 when not known.
int processorNow();

// Watches `changes` until it differs from `seen` (true), or until the time
// is up or the thread that makes the changes is seen on this processor
// (false), without sleeping: a processor gone idle in a virtual machine
// takes a tenth of a millisecond or more to be woken, longer than a frame
// takes to be drawn or written. Watching the processor the other thread
// needs would only keep it from making the change.
bool watchForChange(const std::atomic<std::uint64_t>& changes, std::uint64_t seen,
                    const std::atomic<int>& otherAt, int here,
                    std::chrono::steady_clock::time_point until);

// Held by nothing.
struct NoHold {};

// `Hold` is made on the working thread for as long as it runs (on one
// processor: for as long as the queue lives), e.g. a signal held back for
// every file it writes.
template <typename Item, typename Hold = NoHold> class StepQueue {
public:
    using Work = std::function<void(Item&)>;

    // On a machine of one processor (or a process kept to one) the work is
    // done in place, in push(). Items of `budget` bytes in all are handed
    // over and not yet done, and always one: small frames are drawn far
    // ahead, so that the threads seldom wait for each other; a large one is
    // made while the one before it is worked on, and no other is held.
    //
    // `prepare`, when given, readies an item's allocations and returns its
    // bytes: the working thread makes `ahead` spares with it as soon as it
    // starts, so that their memory is first touched there, while the first
    // items are still being made, rather than by the thread that fills them.
    using Prepare = std::function<std::size_t(Item&)>;
    explicit StepQueue(Work work, std::size_t budget = kDefaultBudget, Prepare prepare = {},
                       std::size_t ahead = 0)
        : work_(std::move(work)), budget_(budget), prepare_(std::move(prepare)), ahead_(ahead) {
        if (severalProcessors()) {
            thread_ = std::thread([this] { run(); });
            KeptApart::startApart(thread_);
        } else {
            inPlace_.emplace();
        }
    }
    // Stops the thread after the item it works on; the rest are dropped.
    ~StepQueue() {
        stop([] {});
        if (thread_.joinable()) thread_.join();
    }
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    // An item the work is done with, to be filled again with its
    // allocations kept; a new one when there is none.
    Item spare() {
        const std::lock_guard lock(mutex_);
        if (spares_.empty()) return Item{};
        Item item = std::move(spares_.back().first);
        spareBytes_ -= spares_.back().second;
        spares_.pop_back();
        return item;
    }

    // Hands over an item of about `bytes` bytes. When the queue is full it
    // waits until the item fits, so the working thread always has the next
    // item while this one is made. False once the work has failed (the
    // item is dropped): finish() throws why.
    bool push(Item&& item, std::size_t bytes) {
        // Only this thread sets it.
        if (stop_) throw std::logic_error("an item handed over after end()");
        if (!thread_.joinable()) {
            if (failed_) return false;
            try {
                work_(item);
            } catch (...) {
                failed_ = std::current_exception();
                return false;
            }
            keep(std::move(item), bytes);
            return true;
        }
        apart_.place(thread_);
        std::unique_lock lock(mutex_);
        if ((!items_.empty() || busy_) && queuedBytes_ + bytes > budget_) {
            room_ = budget_ > bytes ? budget_ - bytes : 0;
            waitsForRoom_ = true;
            waitUntil(lock, kMaker, [this] { return roomMade() || failed_; });
            waitsForRoom_ = false;
        }
        if (failed_) return false;
        items_.emplace_back(std::move(item), bytes);
        queuedBytes_ += bytes;
        changed(kMaker);
        const bool wasIdle = items_.size() == 1 && !busy_;
        lock.unlock();
        if (wasIdle) changed_.notify_all();
        return true;
    }

    // Waits until every item handed over is done; throws what the work
    // threw first (again at each call).
    void finish() {
        if (thread_.joinable()) {
            std::unique_lock lock(mutex_);
            waitUntil(lock, kMaker, [this] { return (items_.empty() && !busy_) || failed_; });
        }
        // The work is done: the thread that handed it over may go where it
        // likes again.
        apart_.release();
        if (failed_) std::rethrow_exception(failed_);
    }

    // Lets the working thread go, once finish() has returned, without
    // waiting for it to end: a thread woken from sleep takes a while to come
    // back and end, which the caller spends on its own next work rather
    // than in the destructor. Nothing may be handed over afterwards.
    void end() {
        stop([this] {
            if (!items_.empty() || busy_) throw std::logic_error("end() before finish()");
        });
    }

    static constexpr std::size_t kDefaultBudget = 512 * 1024;

private:
    // Spares beyond what can be in flight would only hold memory.
    void keep(Item&& item, std::size_t bytes) {
        if (spares_.empty() || spareBytes_ + bytes <= budget_) {
            spares_.emplace_back(std::move(item), bytes);
            spareBytes_ += bytes;
        }
    }

    // The first spares, each to be handed out as soon as it is ready; no
    // more once the first item has come: the work comes first then.
    void makeSpares() {
        for (std::size_t i = 0; i < ahead_; ++i) {
            Item item{};
            std::size_t bytes = 0;
            try {
                bytes = prepare_(item);
            } catch (...) {
                return; // the item is made where it is needed, and fails there
            }
            const std::lock_guard lock(mutex_);
            spares_.emplace_back(std::move(item), bytes);
            spareBytes_ += bytes;
            if (stop_ || !items_.empty()) return;
        }
    }

    // The thread that pushes, and the working thread.
    enum Side { kMaker = 0, kWorker = 1 };

    // Tells the working thread to stop at its next look, once `check`
    // (called with the lock held) has not thrown.
    template <typename Check> void stop(Check check) {
        {
            const std::lock_guard lock(mutex_);
            check();
            stop_ = true;
            changed(kMaker);
        }
        changed_.notify_all();
    }

    // Every change either thread may wait for, counted under the lock by
    // the side that made it, with the processor it was made on.
    void changed(Side side) {
        at_[side].store(processorNow(), std::memory_order_relaxed);
        changes_.store(changes_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }

    // Until `done()`, with the lock held: the other thread's changes are
    // watched for a while first, and only then is this one put to sleep
    // (woken by a notify).
    template <typename Done>
    void waitUntil(std::unique_lock<std::mutex>& lock, Side side, Done done) {
        const auto until = std::chrono::steady_clock::now() + kWatch;
        while (!done()) {
            const std::uint64_t seen = changes_.load(std::memory_order_relaxed);
            const int here = processorNow();
            at_[side].store(here, std::memory_order_relaxed);
            lock.unlock();
            const bool seenChange = watchForChange(changes_, seen, at_[1 - side], here, until);
            lock.lock();
            if (!seenChange) {
                changed_.wait(lock, done);
                return;
            }
        }
    }
    // A frame takes some tens of microseconds.
    static constexpr std::chrono::microseconds kWatch{300};

    // The item push() waits with fits.
    bool roomMade() const { return (items_.empty() && !busy_) || queuedBytes_ <= room_; }

    void run() {
        [[maybe_unused]] const Hold hold{};
        if (prepare_) makeSpares();
        std::unique_lock lock(mutex_);
        for (;;) {
            waitUntil(lock, kWorker, [this] { return !items_.empty() || stop_; });
            if (stop_) return;
            auto [item, bytes] = std::move(items_.front());
            items_.pop_front();
            busy_ = true;
            lock.unlock();
            std::exception_ptr error;
            try {
                work_(item);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            busy_ = false;
            queuedBytes_ -= bytes;
            if (error) {
                failed_ = error;
                items_.clear();
                queuedBytes_ = 0;
            } else {
                keep(std::move(item), bytes);
            }
            changed(kWorker);
            // Wakes finish(), or push() once the item it waits with fits.
            if (items_.empty() || failed_ || (waitsForRoom_ && roomMade())) changed_.notify_all();
            if (failed_) return;
        }
    }

    Work work_;
    std::size_t budget_;
    Prepare prepare_;
    std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::uint64_t> changes_{0};
    std::atomic<int> at_[2]{-1, -1}; // where each side last waited or made a change
    std::deque<std::pair<Item, std::size_t>> items_;
    std::size_t queuedBytes_ = 0; // handed over and not yet done
    bool waitsForRoom_ = false;   // push() waits until queuedBytes_ <= room_
    std::size_t room_ = 0;
    std::vector<std::pair<Item, std::size_t>> spares_;
    std::size_t spareBytes_ = 0;
    std::exception_ptr failed_;
    bool busy_ = false;
    bool stop_ = false;
    std::optional<Hold> inPlace_;
    KeptApart apart_;
    // Last: the thread starts once everything it uses is made.
    std::thread thread_;
};

} // namespace vellumo
