#pragma once
// The boot scene's driver of the timer service; lives for the whole run. A second copy destroys its
// own scene object at creation. Also hosts per-frame routines of asynchronous loads.
#include <atomic>
#include <thread>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class Core : public eng::Component {
public:
    std::thread::id mainThreadID;
    bool isDebug = false;
    bool isEditor = false;

    static Core* inst() { return inst_.get(); }
    // True on the thread that created the live instance. Safe from any thread.
    static bool IsMainThread();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    static inline eng::Handle<Core> inst_;
    static inline std::atomic<std::thread::id> mainThread_{};
};
