// The thread an ad network answers from. Work is scheduled with a delay; when
// it is due the worker hands it to the engine, which runs it on the game
// thread at the start of a frame. Nothing scheduled here ever runs on the
// worker itself, so the game never sees an ad result off its own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace eng {

class Engine;

class AdWorker {
public:
    // Hands due work to this engine; the worker must go before the engine does.
    explicit AdWorker(Engine& engine);
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Runs gameThreadWork on the game thread once the delay (real seconds) is
    // over. Equal delays keep their order.
    void schedule(double delaySeconds, std::function<void()> gameThreadWork);

    std::thread::id threadId() const { return thread_.get_id(); }

private:
    using Clock = std::chrono::steady_clock;
    void run();

    Engine& engine_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace eng
