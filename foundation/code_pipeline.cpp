/*
 * Takes posted calls off the front of a shared deque, moving each out under the lock and running
 * it after the lock is released. A drain ends on an empty queue, a spent time budget or a failed
 * call.
 */
#include "foundation/code_pipeline.h"

#include <exception>
#include <string>

#include "foundation/real_time.h"
#include "platform/log/log.h"

void CodePipeline::Push4Invoke(calleeVoid call) {
    std::lock_guard lock(mutex_);
    _lstCallee.push_back(std::move(call));
}

std::size_t CodePipeline::PendingCount() {
    std::lock_guard lock(mutex_);
    return _lstCallee.size();
}

void CodePipeline::Clear() {
    std::lock_guard lock(mutex_);
    _lstCallee.clear();
}

void CodePipeline::OnMainThreadUpdate() {
    _startSecOnCurTicker = RealTime::SinceStartup();
    // With calls of 10 ms each, the second starts at 10 ms and the third waits, since 20 ms
    // exceeds the 16 ms budget.
    for (bool first = true;; first = false) {
        calleeVoid call;
        {
            std::lock_guard lock(mutex_);
            if (_lstCallee.empty()) return;
        }
        // The budget decides only whether another call may start.
        if (!first && RealTime::SinceStartup() - _startSecOnCurTicker >= PROCESS_DUR_SEC) return;
        {
            std::lock_guard lock(mutex_);
            // Checked again because the lock was released in between, so Clear on another thread
            // may have emptied the list.
            if (_lstCallee.empty()) return;
            call = std::move(_lstCallee.front());
            _lstCallee.pop_front();
        }
        std::string failure;
        try {
            if (call.empty()) throw std::invalid_argument("an empty call was queued");
            call.invoke();
            continue;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown exception";
        }
        eng::Log::error("@CodePipeline queued call failed: " + failure);
        return;
    }
}
