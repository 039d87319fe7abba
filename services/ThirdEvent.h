#pragma once
// The services' typed event bus and the main-thread runner every delivery goes through. Sends may
// come from any thread: each is posted to the runner as one action and delivered on the main thread
// to the listeners registered at that moment, in order of registration. Listener changes and
// deliveries are main-thread only.
#include <any>
#include <functional>
#include <map>

#include "foundation/delegate_def.h"
#include "services/ThirdEventType.h"

namespace ThirdSdk {

// Runs an action on the main thread (the game posts it to its main-thread call queue).
using ThirdEventMainThread = std::function<void(std::function<void()>)>;
using ThirdListener = calleeObject2Void;

class ThirdThread {
public:
    static ThirdThread& inst();
    // Set once by ThirdSDK::Init, before any worker thread can post; never changed afterwards.
    void SetMainThread(ThirdEventMainThread runner);
    bool HasMainThread() const;
    // Any thread; dropped while no runner is set.
    void MainThreadRun(std::function<void()> action);
    template <class T>
    void MainThreadRun(std::function<void(T)> callback, T value) {
        if (!callback) return;
        MainThreadRun([callback = std::move(callback), value = std::move(value)] { callback(value); });
    }
    // Tests: forget the runner.
    void Reset();

private:
    ThirdEventMainThread mainThread_;
};

class ThirdEvent {
public:
    static ThirdEvent& inst();
    // A listener already registered for the type moves to the end instead of being added twice.
    void AddListener(THIRD_EVENT_TYPE type, const ThirdListener& listener);
    void RemoveListener(THIRD_EVENT_TYPE type, const ThirdListener& listener);
    // Any thread.
    void SendEvent(THIRD_EVENT_TYPE type, std::any payload = {});
    bool HasListener(THIRD_EVENT_TYPE type) const { return _list.count(type) != 0; }
    // Tests: drop every listener.
    void Clear() { _list.clear(); }

private:
    void Deliver(THIRD_EVENT_TYPE type, const std::any& payload);
    std::map<THIRD_EVENT_TYPE, ThirdListener> _list;
};

}  // namespace ThirdSdk
