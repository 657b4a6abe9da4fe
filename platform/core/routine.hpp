// Resumable routines as C++20 coroutines. A routine belongs to a behaviour and
// is resumed by the engine's routine runner; it stops when its behaviour's object
// is deactivated or destroyed, and never resumes on a dead owner.
//
//   eng::Routine EndOfLevel() {
//       co_await eng::seconds(2);          // game time, stops under time scale 0
//       co_await eng::realSeconds(1);      // unscaled time
//       co_await eng::nextFrame();
//       co_await eng::until([&] { return done; });
//       co_await OtherRoutine();           // runs a nested routine to its end
//   }
//   startRoutine(EndOfLevel());
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

// What the current routine waits for; written by the awaiters, read by the runner.
struct RoutineWait {
    enum class Kind { Frame, GameSeconds, RealSeconds, Until } kind = Kind::Frame;
    double remaining = 0;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine that awaits this one
        RoutineWait* wait = nullptr;           // the runner's wait slot for the whole chain
        std::coroutine_handle<>* leaf = nullptr;  // the runner's "resume this next" slot
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) {
                    if (p.leaf) *p.leaf = p.continuation;
                    return p.continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the caller, to its end.
    bool await_ready() const noexcept { return done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        auto& mine = handle_.promise();
        auto& theirs = caller.promise();
        mine.continuation = caller;
        mine.wait = theirs.wait;
        mine.leaf = theirs.leaf;
        if (mine.leaf) *mine.leaf = handle_;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        if (h.promise().wait) *h.promise().wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// A wait of 0 or less still yields one frame.
inline detail::WaitAwaiter seconds(double s) { return {{RoutineWait::Kind::GameSeconds, s, {}}}; }
inline detail::WaitAwaiter realSeconds(double s) { return {{RoutineWait::Kind::RealSeconds, s, {}}}; }
inline detail::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::Frame, 0, {}}}; }
inline detail::WaitAwaiter until(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Until, 0, std::move(condition)}};
}

}  // namespace eng
