/*
 * Collects calls under a mutex and runs them in one batch per drain. The world's system drains the
 * same dispatcher that forWorld hands to posters, and the lock covers the queue, not the running
 * calls.
 */
#include "foundation/main_thread_dispatcher.h"

#include <exception>
#include <string>

#include "platform/log/log.h"

void MainThreadDispatcher::post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(call));
}

std::size_t MainThreadDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t MainThreadDispatcher::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue so the lock can be released before the calls run; a call that
        // posts would otherwise lock the same mutex again and could hang.
        batch.swap(queue_);
    }
    for (auto& call : batch) {
        if (!call) continue;
        try {
            call();
        } catch (const std::exception& e) {
            eng::Log::error(std::string("@MainThreadDispatcher dispatched call failed: ") + e.what());
        } catch (...) {
            eng::Log::error("@MainThreadDispatcher dispatched call failed: unknown exception");
        }
    }
    return batch.size();
}

std::shared_ptr<MainThreadDispatcher> MainThreadDispatcher::forWorld(eng::World& world) {
    return world.ensureSystem<MainThreadDispatchSystem>().dispatcher();
}
