#pragma once
// Runs calls posted from any thread on the main thread, in posting order, each in a frame after the
// one it was posted in: a world system takes the calls queued so far at the start of every frame and
// runs them; calls posted while they run wait for the next frame.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/world.h"

class MainThreadDispatcher {
public:
    // Any thread.
    void post(std::function<void()> call);
    // Main thread: runs the calls queued before this drain began; a call that throws is logged and
    // the rest still run. Returns how many ran.
    std::size_t drain();
    std::size_t pending() const;

    // The dispatcher of a world, installing its frame hook on first use.
    static std::shared_ptr<MainThreadDispatcher> forWorld(eng::World& world);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

// Drains the world's dispatcher first thing in each frame.
class MainThreadDispatchSystem : public eng::System {
public:
    explicit MainThreadDispatchSystem(eng::World& world)
        : eng::System(world), dispatcher_(std::make_shared<MainThreadDispatcher>()) {}
    void onInput() override { dispatcher_->drain(); }
    const std::shared_ptr<MainThreadDispatcher>& dispatcher() const { return dispatcher_; }

private:
    std::shared_ptr<MainThreadDispatcher> dispatcher_;
};
