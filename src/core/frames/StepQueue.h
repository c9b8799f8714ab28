#pragma once
// Work handed to a thread of its own, taken in the order given: a run goes
// on drawing its next steps while the ones it handed over are written on
// the second processor. The queue is bounded in bytes, so
// memory stays bounded however slow the work; items the work is done with
// come back as spares, so their buffers are allocated once.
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

// Keeps `worker` off the processor the calling thread runs on now, when it
// may run elsewhere. A kernel that packs a new thread onto its maker's
// processor leaves it waiting there until the load is balanced, some
// milliseconds: about as long as a whole run of small frames.
void placeApart(std::thread& worker);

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
    explicit StepQueue(Work work, std::size_t budget = kDefaultBudget)
        : work_(std::move(work)), budget_(budget) {
        if (severalProcessors()) {
            thread_ = std::thread([this] { run(); });
            placeApart(thread_);
        } else {
            inPlace_.emplace();
        }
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
        Item item = std::move(spares_.back().first);
        spareBytes_ -= spares_.back().second;
        spares_.pop_back();
        return item;
    }

    // Hands over an item of about `bytes` bytes. When the queue is full it
    // waits until half of it is taken, so the two threads wake each other
    // seldom. False once the work has failed (the item is dropped):
    // finish() throws why.
    bool push(Item&& item, std::size_t bytes) {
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
        std::unique_lock lock(mutex_);
        if ((!items_.empty() || busy_) && queuedBytes_ + bytes > budget_) {
            room_ = budget_ / 2 > bytes ? budget_ / 2 - bytes : 0;
            waitsForRoom_ = true;
            changed_.wait(lock, [this] { return roomMade() || failed_; });
            waitsForRoom_ = false;
        }
        if (failed_) return false;
        items_.emplace_back(std::move(item), bytes);
        queuedBytes_ += bytes;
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
            changed_.wait(lock, [this] { return (items_.empty() && !busy_) || failed_; });
        }
        if (failed_) std::rethrow_exception(failed_);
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

    // The item push() waits with fits: half the queue is taken.
    bool roomMade() const { return (items_.empty() && !busy_) || queuedBytes_ <= room_; }

    void run() {
        [[maybe_unused]] const Hold hold{};
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !items_.empty() || stop_; });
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
            // Wakes finish(), or push() once half the queue is taken.
            if (items_.empty() || failed_ || (waitsForRoom_ && roomMade())) changed_.notify_all();
            if (failed_) return;
        }
    }

    Work work_;
    std::size_t budget_;
    std::mutex mutex_;
    std::condition_variable changed_;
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
    // Last: the thread starts once everything it uses is made.
    std::thread thread_;
};

} // namespace vellumo
