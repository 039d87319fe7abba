#pragma once
// First-in first-out queue of calls for the main thread. Any thread may post; the main thread drains
// it once per frame, starting calls only within PROCESS_DUR_SEC of real time (but always at least
// one), so a burst of posted work spreads over several frames. The lock guards the list only and is
// never held while a call runs, so a running call may post.
#include <cstddef>
#include <deque>
#include <mutex>

#include "foundation/delegate_def.h"

class CodePipeline {
public:
    static constexpr double PROCESS_DUR_SEC = 0.016;

    // Any thread.
    static void Push4Invoke(calleeVoid call);
    // One drain; main thread, once per frame. A call that throws ends the drain and is logged; it is
    // not run again, and the calls behind it wait for the next drain.
    static void OnMainThreadUpdate();

    static std::size_t PendingCount();
    // Drops every queued call (tests).
    static void Clear();

private:
    static inline std::mutex mutex_;
    static inline std::deque<calleeVoid> _lstCallee;
    static inline double _startSecOnCurTicker = 0;
};
