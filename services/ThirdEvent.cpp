/*
 * Carries events from a sending thread to listeners on the main thread: SendEvent wraps type and
 * payload in an action, MainThreadRun hands it to the runner, and Deliver looks the listeners up
 * when the action runs. The mutex covers the runner alone; the listener map has no lock.
 */
#include "services/ThirdEvent.h"

#include <mutex>

namespace ThirdSdk {

namespace {
// Guards the runner itself: it is set on the main thread and read by worker threads.
std::mutex& runnerMutex() {
    // Never freed, so a thread still posting during exit does not meet a destroyed mutex.
    static std::mutex* m = new std::mutex();
    return *m;
}
}  // namespace

ThirdThread& ThirdThread::inst() {
    static ThirdThread* t = new ThirdThread();
    return *t;
}

void ThirdThread::SetMainThread(ThirdEventMainThread runner) {
    std::lock_guard lock(runnerMutex());
    mainThread_ = std::move(runner);
}

bool ThirdThread::HasMainThread() const {
    std::lock_guard lock(runnerMutex());
    return static_cast<bool>(mainThread_);
}

void ThirdThread::MainThreadRun(std::function<void()> action) {
    ThirdEventMainThread runner;
    {
        // Copied under the lock but called after its release: a runner that calls back into
        // ThirdThread would otherwise lock this non-recursive mutex twice.
        std::lock_guard lock(runnerMutex());
        runner = mainThread_;
    }
    if (runner && action) runner(std::move(action));
}

void ThirdThread::Reset() {
    std::lock_guard lock(runnerMutex());
    mainThread_ = nullptr;
}

ThirdEvent& ThirdEvent::inst() {
    static ThirdEvent* e = new ThirdEvent();
    return *e;
}

void ThirdEvent::AddListener(THIRD_EVENT_TYPE type, const ThirdListener& listener) {
    auto it = _list.find(type);
    if (it == _list.end()) {
        _list.emplace(type, listener);
        return;
    }
    it->second -= listener;
    it->second += listener;
}

void ThirdEvent::RemoveListener(THIRD_EVENT_TYPE type, const ThirdListener& listener) {
    auto it = _list.find(type);
    if (it == _list.end()) return;
    it->second -= listener;
    // HasListener looks only for the key, so an emptied entry must go.
    if (it->second.empty()) _list.erase(it);
}

void ThirdEvent::SendEvent(THIRD_EVENT_TYPE type, std::any payload) {
    // The action owns the payload, which therefore outlives the sender's call.
    ThirdThread::inst().MainThreadRun([this, type, payload = std::move(payload)] { Deliver(type, payload); });
}

void ThirdEvent::Deliver(THIRD_EVENT_TYPE type, const std::any& payload) {
    auto it = _list.find(type);
    if (it == _list.end()) return;
    ThirdListener listeners = it->second;  // a listener may change the list while this runs
    listeners(payload);
}

}  // namespace ThirdSdk
