#pragma once
// A background thread that runs tasks when they fall due, in due order (equal times in posting
// order). The stand-in SDKs each own one, so their answers arrive off the main thread as a device
// SDK's do. The thread starts with the first post and is joined by stop() or the destructor; tasks
// not yet run when it stops are dropped, and posts after stop() are ignored.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace eng {

class Worker {
public:
    // Seconds on some clock; called on the worker thread too, so it must be thread-safe.
    using Clock = std::function<double()>;

    explicit Worker(std::string name, Clock clock = {});
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Any thread. Runs `task` on the worker once `delaySeconds` have passed on the clock.
    void post(std::function<void()> task, double delaySeconds = 0);
    // Replaces the clock (before the first post).
    void setClock(Clock clock);
    // Joins the thread; safe to call twice, never from a task.
    void stop();
    // Accepts posts again after stop() (tests that reconfigure a stand-in).
    void restart();
    // Blocks until no task is running and none is due on the clock. Never from a task.
    void waitIdle();
    // waitIdle on every worker of the process: a headless run calls it before each frame, so the
    // stand-ins answer at the same point of simulated time on every run.
    static void waitAllIdle();
    bool onWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    const std::string& name() const { return name_; }

private:
    void loop();
    double now() const;
    bool idleLocked() const;  // mutex_ held

    std::string name_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool running_ = false;
    std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> tasks_;
    std::uint64_t seq_ = 0;
    bool stopping_ = false;
    bool stopped_ = false;
    std::thread thread_;
};

}  // namespace eng
