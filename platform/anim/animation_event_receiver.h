#pragma once
// Mix-in for components that hear the animation events of their object's animator. A component
// registers handlers by method name, or overrides onAnimationEvent for names it has no handler for.
//
//   class BoxControl : public eng::Component, public eng::AnimationEventReceiver {
//       void onCreate() override { registerAnimationEvent("OnOpeningFinish", [this] { ... }); }
//   };
//
// Events go to the receivers on the animator's own object or, when it has none, on its nearest
// ancestor that has some (models usually sit on a child of the object that drives them).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;

    // Replaces an earlier handler of the same name.
    void registerAnimationEvent(std::string method, std::function<void()> handler);
    void unregisterAnimationEvent(std::string_view method);
    bool hasAnimationEventHandler(std::string_view method) const;

    // Runs the registered handler, or onAnimationEvent when there is none.
    void receiveAnimationEvent(const std::string& method);

protected:
    virtual void onAnimationEvent(const std::string& method) {}

private:
    std::vector<std::pair<std::string, std::function<void()>>> handlers_;
};

}  // namespace eng
