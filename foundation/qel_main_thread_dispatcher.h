#pragma once
// The boot scene's door to the main-thread dispatcher: Enqueue from any thread runs the call on the
// main thread in a later frame. Calls enqueued before the component has started are dropped.
#include <memory>
#include <mutex>

#include "foundation/delegate_def.h"
#include "foundation/main_thread_dispatcher.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class QelMainThreadDispatcher : public eng::Component {
public:
    // The most recently created instance.
    static QelMainThreadDispatcher* inst() { return inst_.get(); }

    // Any thread.
    void Enqueue(calleeVoid call);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    static inline eng::Handle<QelMainThreadDispatcher> inst_;
    mutable std::mutex mutex_;
    std::shared_ptr<MainThreadDispatcher> _mainDispatcher;
};
