/*
 * Keeps scheduled work in a map ordered by due time, sleeps until the earliest entry is due and
 * then posts it to the engine; the mutex guards both the map and the stop flag.
 */
#include "platform/ads/ad_worker.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace eng {

AdWorker::AdWorker(Engine& engine) : engine_(engine), thread_([this] { run(); }) {}

// Work still in the map is dropped, and after the join nothing more is posted.
AdWorker::~AdWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AdWorker::schedule(double delaySeconds, std::function<void()> gameThreadWork) {
    auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        due_.emplace(Clock::now() + wait, std::move(gameThreadWork));
    }
    wake_.notify_all();
}

void AdWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = due_.begin();
        if (first->first > Clock::now()) {
            // A new entry also ends this wait, so the loop looks again for an earlier one.
            wake_.wait_until(lock, first->first);
            continue;
        }
        std::function<void()> work = std::move(first->second);
        due_.erase(first);
        engine_.post(std::move(work));
    }
}

}  // namespace eng
