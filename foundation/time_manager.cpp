/*
 * Keeps the timers in a list, for their order, and a map from id to list iterator, for lookup.
 * List iterators stay valid while other entries come and go, so the map can hold them, but each
 * change to one container must be made in the other. Update counts the timers down and copies due
 * callbacks with their owners into a local vector, so that the callbacks can change both
 * containers. The state is static and no lock is taken, so calls must not come from several
 * threads at once.
 */
#include "foundation/time_manager.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/log/log.h"

std::uint32_t TimeManager::nextId() {
    // After a wrap, skip 0 and any id still in use.
    do {
        ++_timeId;
    } while (_timeId == 0 || index_.count(_timeId));
    return _timeId;
}

// With an interval of 0 or less the timer is due at every update with a positive frame time, until
// its repeats run out.
std::uint32_t TimeManager::Add(float interval, calleeVoid callBack, int repeatCount, TimerTarget target) {
    std::uint32_t id = nextId();
    timers_.push_back(TimerStruct{id, interval, std::move(callBack), repeatCount, target, interval});
    index_[id] = std::prev(timers_.end());
    return id;
}

// The third argument's type picks the overload: `true` repeats until removed, while the integer 1
// fires once.
std::uint32_t TimeManager::Add(float delaySecond, calleeVoid callBack, bool isLoop, TimerTarget target) {
    return Add(delaySecond, std::move(callBack), isLoop ? 0 : 1, target);
}

std::uint32_t TimeManager::CallLater(calleeVoid callBack, TimerTarget target) {
    return Add(0.001f, std::move(callBack), 1, target);
}

void TimeManager::erase(std::uint32_t timerId) {
    auto it = index_.find(timerId);
    if (it == index_.end()) return;
    // The list entry goes first, because the map entry holds the iterator needed to find it.
    timers_.erase(it->second);
    index_.erase(it);
}

// Ids are collected first, since erasing would disturb the walk through the list. The result
// counts matches, not removals: with three matches and removeAll false, one timer goes and 3 is
// returned.
int TimeManager::Remove(const calleeVoid& callBack, bool removeAll) {
    std::vector<std::uint32_t> matched;
    for (auto& t : timers_)
        if (t.callBack == callBack) matched.push_back(t.timerId);
    if (removeAll) {
        for (auto id : matched) erase(id);
    } else if (!matched.empty()) {
        erase(matched.back());
    }
    return static_cast<int>(matched.size());
}

void TimeManager::Remove(std::uint32_t timerId) { erase(timerId); }

void TimeManager::Remove(TimerTarget target) {
    // A none owner equals that of every timer added without an owner, so going on would remove all
    // of those.
    if (target.none()) return;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->target == target) {
            index_.erase(it->timerId);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

void TimeManager::ClearInvoke() {
    timers_.clear();
    index_.clear();
}

// Ids start over, so one kept from before the reset may later name a different timer.
void TimeManager::Reset() {
    ClearInvoke();
    _playingTime = 0;
    _timeId = 0;
}

void TimeManager::Update(float deltaTime) {
    // With no frame time nothing is visited, so even timers of destroyed owners stay until a later
    // update.
    if (deltaTime == 0) return;
    _playingTime += deltaTime;

    struct DueCall {
        calleeVoid callBack;
        TimerTarget target;
    };
    std::vector<DueCall> calls;
    // Erased after the loop, because removing the current entry would break the range-for.
    std::vector<std::uint32_t> spent;
    for (auto& t : timers_) {
        // An owner destroyed without removing its timers: nothing of it may run any more.
        if (t.target.gone()) {
            spent.push_back(t.timerId);
            continue;
        }
        t.curTime -= deltaTime;
        if (t.curTime > 0) continue;
        calls.push_back({t.callBack, t.target});
        bool rearm = true;
        // A count of 3 goes 2, 1, 0 and the timer is spent at its third fire; 0 or a negative
        // count is never lowered.
        if (t.repeatCount > 0 && --t.repeatCount == 0) {
            spent.push_back(t.timerId);
            rearm = false;
        }
        if (rearm) {
            // Owed time beyond one interval is dropped: no catching up.
            t.curTime += t.timerDelay;
            // With a delay of 0.5 and a frame of 1.25, curTime goes to -0.75, then -0.25, then 0,
            // so the timer is due again next update. A frame of 0.6 leaves 0.4, which keeps the
            // rhythm.
            if (t.curTime < 0) t.curTime = 0;
        }
    }
    for (auto id : spent) erase(id);

    // These are copies, so a callback still runs if an earlier one removed its timer; only a
    // destroyed engine owner stops it.
    for (auto& call : calls) {
        // An earlier callback of this frame may have destroyed the owner outright.
        if (call.target.gone()) continue;
        std::string failure;
        try {
            call.callBack.invoke();
            continue;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown exception";
        }
        // The count can be 0, as a one-shot was already erased as spent.
        int removed = Remove(call.callBack, true);
        eng::Log::error("@TimeManager timer callback failed (" + failure + "); removed " + std::to_string(removed) +
                        " timer(s) bound to it");
    }
}
