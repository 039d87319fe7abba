/*
 * Passes calls from any thread to the dispatcher of its world, which is fetched at start and
 * shared under a mutex.
 */
#include "foundation/qel_main_thread_dispatcher.h"

#include "platform/core/world.h"

void QelMainThreadDispatcher::onCreate() { inst_ = eng::Handle<QelMainThreadDispatcher>(this); }

void QelMainThreadDispatcher::onStart() {
    auto dispatcher = MainThreadDispatcher::forWorld(world());
    std::lock_guard lock(mutex_);
    _mainDispatcher = std::move(dispatcher);
}

void QelMainThreadDispatcher::onDestroy() {
    // A newer instance may already have replaced this one in inst_, and must stay registered.
    if (inst_.get() == this) inst_.reset();
}

void QelMainThreadDispatcher::Enqueue(calleeVoid call) {
    std::shared_ptr<MainThreadDispatcher> dispatcher;
    {
        // The lock covers only the copy; the copied shared pointer then keeps the dispatcher alive
        // through the post.
        std::lock_guard lock(mutex_);
        dispatcher = _mainDispatcher;
    }
    if (!dispatcher) return;
    dispatcher->post([call = std::move(call)] {
        if (call) call.invoke();
    });
}
