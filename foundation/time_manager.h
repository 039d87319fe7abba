#pragma once
// The process-wide timer service on scaled game time, advanced once per frame by Core.
//
// Each frame every live timer is visited in the order it was added; due callbacks are collected,
// spent one-shots removed and repeating timers re-armed, and only then are the callbacks run. So a
// timer fires at most once per frame and never catches up after a long frame, and a callback may add
// or remove timers freely (a timer added by a callback is first visited next frame). A callback that
// throws is removed together with every timer bound to the same callback, and logged.
//
// Ids start at 1; 0 never names a timer.
#include <cstdint>
#include <list>
#include <unordered_map>

#include "foundation/delegate_def.h"
#include "platform/core/handle.h"

// The owner a timer is filed under, for removing all of an owner's timers at once. Compared by
// identity. An engine object (component, scene object) is remembered by handle: when it is gone,
// its timers are dropped unrun.
class TimerTarget {
public:
    TimerTarget() = default;
    TimerTarget(std::nullptr_t) {}
    template <class T>
    TimerTarget(const T* p) {
        if (!p) return;
        if (const eng::EngineObject* eo = callee_detail::engineObjectOf(p)) {
            engine_ = true;
            id_ = eo->objectId();
        } else {
            address_ = callee_detail::addressOf(p);
        }
    }

    bool none() const { return !engine_ && !address_; }
    // An engine object that no longer exists.
    bool gone() const { return engine_ && !eng::ObjectTable::get(id_); }
    bool operator==(const TimerTarget& o) const {
        return engine_ == o.engine_ && (engine_ ? id_ == o.id_ : address_ == o.address_);
    }

private:
    const void* address_ = nullptr;
    eng::ObjectTable::Id id_{};
    bool engine_ = false;
};

struct TimerStruct {
    std::uint32_t timerId = 0;
    float timerDelay = 0;    // the delay before the first fire and between fires
    calleeVoid callBack;
    std::int32_t repeatCount = 0;  // 0 or less: until removed; n: fires still to come
    TimerTarget target;
    float curTime = 0;       // time left until the next fire
};

class TimeManager {
public:
    // Fires after `interval`, then every `interval`; `repeatCount` 0 or less means until removed.
    static std::uint32_t Add(float interval, calleeVoid callBack, int repeatCount, TimerTarget target = {});
    // Once, or until removed when `isLoop` is set.
    static std::uint32_t Add(float delaySecond, calleeVoid callBack, bool isLoop, TimerTarget target = {});
    // At the next update whose frame time is at least 0.001 s.
    static std::uint32_t CallLater(calleeVoid callBack, TimerTarget target = {});

    // Every timer whose callback equals `callBack` (all of them, or only the last one visited);
    // returns how many matched.
    static int Remove(const calleeVoid& callBack, bool removeAll);
    static void Remove(std::uint32_t timerId);
    // Every timer of that owner; a none owner removes nothing.
    static void Remove(TimerTarget target);
    static void ClearInvoke();

    static void Update(float deltaTime);
    static float GetPlayingTime() { return _playingTime; }

    static bool Has(std::uint32_t timerId) { return index_.count(timerId) != 0; }
    static std::size_t Count() { return timers_.size(); }
    // Back to the start state: no timers, no playing time, ids from 1 again (tests).
    static void Reset();

private:
    static std::uint32_t nextId();
    static void erase(std::uint32_t timerId);

    static inline std::list<TimerStruct> timers_;
    static inline std::unordered_map<std::uint32_t, std::list<TimerStruct>::iterator> index_;
    static inline float _playingTime = 0;
    static inline std::uint32_t _timeId = 0;
};
