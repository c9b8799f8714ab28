#pragma once
// Work handed to a thread of its own, taken in the order given: a run goes
// on drawing its next steps while the ones it handed over are written or
// compressed on the second processor. The queue is bounded, so memory stays
// bounded however slow the work; items the work is done with come back as
// spares, so a run of large frames allocates its buffers once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vellumo {

// True when this process may run on more than one processor (its affinity
// mask, so a run started under `taskset -c 0` works in one thread).
bool severalProcessors();

// Held by nothing.
struct NoHold {};

// `Hold` is made on the working thread for as long as it runs (on one
// processor: for as long as the queue lives), e.g. a signal held back for
// every file it writes.
template <typename Item, typename Hold = NoHold> class StepQueue {
public:
    using Work = std::function<void(Item&)>;

    // On a machine of one processor the work is done in place, in push().
    // At most `waiting` items wait besides the one being worked on.
    explicit StepQueue(Work work, std::size_t waiting = 2)
        : work_(std::move(work)), waiting_(waiting < 1 ? 1 : waiting) {
        if (severalProcessors())
            thread_ = std::thread([this] { run(); });
        else
            inPlace_.emplace();
    }
    // Stops the thread after the item it works on; the rest are dropped.
    ~StepQueue() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    // An item the work is done with, to be filled again with its
    // allocations kept; a new one when there is none.
    Item spare() {
        const std::lock_guard lock(mutex_);
        if (spares_.empty()) return Item{};
        Item item = std::move(spares_.back());
        spares_.pop_back();
        return item;
    }

    // Hands the item over, waiting while the queue is full. False once the
    // work has failed (the item is dropped): finish() throws why.
    bool push(Item&& item) {
        if (!thread_.joinable()) {
            if (failed_) return false;
            try {
                work_(item);
            } catch (...) {
                failed_ = std::current_exception();
                return false;
            }
            keep(std::move(item));
            return true;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return items_.size() < waiting_ || failed_; });
        if (failed_) return false;
        items_.push_back(std::move(item));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    // Waits until every item handed over is done; throws what the work
    // threw first (again at each call).
    void finish() {
        if (thread_.joinable()) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return (items_.empty() && !busy_) || failed_; });
        }
        if (failed_) std::rethrow_exception(failed_);
    }

private:
    // Spares beyond what can be in flight would only hold memory.
    void keep(Item&& item) {
        if (spares_.size() <= waiting_) spares_.push_back(std::move(item));
    }

    void run() {
        [[maybe_unused]] const Hold hold{};
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !items_.empty() || stop_; });
            if (stop_) return;
            Item item = std::move(items_.front());
            items_.pop_front();
            busy_ = true;
            lock.unlock();
            changed_.notify_all();
            std::exception_ptr error;
            try {
                work_(item);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            busy_ = false;
            if (error) {
                failed_ = error;
                items_.clear();
            } else {
                keep(std::move(item));
            }
            changed_.notify_all();
            if (failed_) return;
        }
    }

    Work work_;
    std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    std::vector<Item> spares_;
    std::exception_ptr failed_;
    bool busy_ = false;
    bool stop_ = false;
    std::optional<Hold> inPlace_;
    // Last: the thread starts once everything it uses is made.
    std::thread thread_;
};

} // namespace vellumo
