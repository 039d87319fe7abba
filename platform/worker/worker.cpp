#include "platform/worker/worker.h"

#include <chrono>
#include <exception>
#include <vector>

#include "platform/log/log.h"

namespace eng {

namespace {
double steadySeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
// A clock other than the steady one may jump (a simulated clock), so waits are re-checked this often.
constexpr auto kPollSlice = std::chrono::milliseconds(2);

struct Registry {
    std::mutex mutex;
    std::vector<Worker*> workers;
    std::condition_variable idle;  // some worker went idle
};
Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}
}  // namespace

Worker::Worker(std::string name, Clock clock) : name_(std::move(name)), clock_(std::move(clock)) {
    std::lock_guard lock(registry().mutex);
    registry().workers.push_back(this);
}

Worker::~Worker() {
    {
        std::lock_guard lock(registry().mutex);
        std::erase(registry().workers, this);
    }
    stop();
}

bool Worker::idleLocked() const {
    return stopping_ || stopped_ || (!running_ && (tasks_.empty() || tasks_.begin()->first.first > now()));
}

void Worker::waitIdle() {
    std::unique_lock lock(mutex_);
    auto idle = [this] { return idleLocked(); };
    // Already idle (the usual case, once a frame): no wake-up, so no thread switch.
    if (idle()) return;
    wake_.notify_all();
    idle_.wait(lock, idle);
}

void Worker::waitAllIdle() {
    // The registry is not held while a worker runs on: its task may make or drop a worker, which
    // takes the registry too. The list is looked at afresh after every wait.
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    for (;;) {
        Worker* busy = nullptr;
        for (Worker* w : r.workers) {
            std::lock_guard wl(w->mutex_);
            if (!w->idleLocked()) {
                busy = w;
                break;
            }
        }
        if (!busy) return;
        busy->wake_.notify_all();
        r.idle.wait_for(lock, kPollSlice);
    }
}

double Worker::now() const { return clock_ ? clock_() : steadySeconds(); }

void Worker::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void Worker::post(std::function<void()> task, double delaySeconds) {
    if (!task) return;
    std::unique_lock lock(mutex_);
    if (stopping_ || stopped_) return;
    double due = now() + (delaySeconds > 0 ? delaySeconds : 0);
    tasks_.emplace(std::make_pair(due, seq_++), std::move(task));
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    lock.unlock();
    wake_.notify_all();
}

void Worker::loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            idle_.notify_all();
            registry().idle.notify_all();
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            continue;
        }
        auto first = tasks_.begin();
        double wait = first->first.first - now();
        if (wait > 0) {
            idle_.notify_all();
            registry().idle.notify_all();
            auto slice = std::chrono::duration<double>(wait);
            if (clock_) wake_.wait_for(lock, std::min<std::chrono::duration<double>>(slice, kPollSlice));
            else wake_.wait_for(lock, slice);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        tasks_.erase(first);
        running_ = true;
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Log::error("@Worker " + name_ + " task failed: " + e.what());
        } catch (...) {
            Log::error("@Worker " + name_ + " task failed");
        }
        task = nullptr;  // its captures go before the worker counts as idle
        lock.lock();
        running_ = false;
    }
    idle_.notify_all();
    registry().idle.notify_all();
}

void Worker::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    stopped_ = true;
    thread_ = std::thread();
}

void Worker::restart() {
    stop();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    stopped_ = false;
}

}  // namespace eng
