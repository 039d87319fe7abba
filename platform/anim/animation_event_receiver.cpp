/*
 * Keeps a list of named handlers and routes each incoming event name to its handler, or to the
 * virtual fallback when no usable one matches. Registration keeps one entry per name, so the
 * linear searches can stop at the first match.
 */
#include "platform/anim/animation_event_receiver.h"

namespace eng {

void AnimationEventReceiver::registerAnimationEvent(std::string method, std::function<void()> handler) {
    for (auto& h : handlers_)
        if (h.first == method) {
            h.second = std::move(handler);
            return;
        }
    handlers_.emplace_back(std::move(method), std::move(handler));
}

void AnimationEventReceiver::unregisterAnimationEvent(std::string_view method) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
        if (it->first == method) {
            handlers_.erase(it);
            return;
        }
}

bool AnimationEventReceiver::hasAnimationEventHandler(std::string_view method) const {
    for (auto& h : handlers_)
        if (h.first == method) return true;
    return false;
}

void AnimationEventReceiver::receiveAnimationEvent(const std::string& method) {
    // An entry whose function is empty is passed over, so its event ends up in onAnimationEvent.
    for (auto& h : handlers_)
        if (h.first == method && h.second) {
            // A copy: the handler may unregister or replace itself.
            auto fn = h.second;
            fn();
            return;
        }
    onAnimationEvent(method);
}

}  // namespace eng
