#pragma once
// Resumable routines (C++20 coroutines) hosted by a component. A routine runs at once up to its
// first wait, then is resumed by the frame loop after the per-frame hooks. It stops when its host
// is destroyed.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

struct RoutineWait {
    enum class Kind { None, Frame, Seconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double amount = 0;  // seconds to wait; turned into a deadline when the wait begins
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        double deadline = 0;
        bool deadlineSet = false;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_{};
};

// Awaitable that records what the routine waits for.
struct RoutineAwait {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        h.promise().wait = std::move(wait);
        h.promise().deadlineSet = false;
    }
    void await_resume() const noexcept {}
};

inline RoutineAwait nextFrame() { return {{RoutineWait::Kind::Frame, 0, {}}}; }
inline RoutineAwait waitSeconds(double s) { return {{RoutineWait::Kind::Seconds, s, {}}}; }
inline RoutineAwait waitRealSeconds(double s) { return {{RoutineWait::Kind::RealSeconds, s, {}}}; }
inline RoutineAwait waitUntil(std::function<bool()> pred) { return {{RoutineWait::Kind::Until, 0, std::move(pred)}}; }

using RoutineId = unsigned;

}  // namespace eng
