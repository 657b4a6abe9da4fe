// The delayed one-node save of the task list, the achievement list and the
// kitchen store. A node write happens at once when the owner is not busy;
// otherwise the id waits, and the owner's delayed call "CheckInQueue" writes one
// waiting id per delay, in arrival order, with the values in memory at that
// moment (an id queued twice is written twice).
//
// The owner keeps one as a member, registers a method "CheckInQueue" that
// forwards to CheckInQueue(), and forwards its pause and quit callbacks to
// writePending(), so that counted progress is never dropped:
//
//   fk::SaveQueue<int> saves{*this, 0.4f, fk::SaveQueueBusy::UntilCheckInQueue,
//                            [this](const int& id) { writeNode(id); }};
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "platform/core/object.hpp"

namespace fk {

enum class SaveQueueBusy {
    UntilCheckInQueue,  // the task and achievement lists: busy until the delayed call runs
    UntilWriteEnds,     // the kitchen store: busy only while a write runs
};

template <class Id> class SaveQueue {
public:
    using WriteNode = std::function<void(const Id&)>;

    SaveQueue(eng::Behaviour& owner, float delay, SaveQueueBusy rule, WriteNode writeNode)
        : owner_(owner), delay_(delay), rule_(rule), writeNode_(std::move(writeNode)) {}
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // Writes the node of `id` now, or queues it while a write is pending.
    void save(const Id& id) {
        if (busy_) {
            waiting_.push_back(id);
            return;
        }
        busy_ = true;
        writeNode_(id);
        if (rule_ == SaveQueueBusy::UntilWriteEnds) busy_ = false;
        owner_.invoke("CheckInQueue", delay_);
    }

    // The owner's delayed call: ends the pending write and saves the next id.
    void CheckInQueue() {
        if (rule_ == SaveQueueBusy::UntilCheckInQueue) busy_ = false;
        if (waiting_.empty()) return;
        Id next = std::move(waiting_.front());
        waiting_.pop_front();
        save(next);
    }

    // Writes every waiting id at once with the current values (on pause and
    // quit). The delayed call already scheduled still runs and finds nothing.
    void writePending() {
        while (!waiting_.empty()) {
            Id next = std::move(waiting_.front());
            waiting_.pop_front();
            writeNode_(next);
        }
    }

    bool busy() const { return busy_; }
    const std::deque<Id>& waiting() const { return waiting_; }
    float delay() const { return delay_; }

private:
    eng::Behaviour& owner_;
    float delay_;
    SaveQueueBusy rule_;
    WriteNode writeNode_;
    bool busy_ = false;
    std::deque<Id> waiting_;
};

}  // namespace fk
