#pragma once
// A cardboard box with an animator: the checkout's packing box (and any shelf box that carries it).
// Its animator's integer parameter "state" takes a MartBoxState; the clips of appearing, closing and
// opening end with the animation events "OnAppearFinish", "OnClosingFinish" and "OnOpeningFinish",
// which run the matching callback when one is set.
//
// Scene data fields: "animator" (ref; default: the first animator in the object's children),
// "initState" (MartBoxState as int).
#include "foundation/delegate_def.h"
#include "mart/IPackage.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

enum class MartBoxState : int {
    OPEN = 0,
    CLOSED = 1,
    CLOSING = 2,
    APPEAR = 3,
    OPENING = 4,
};

class BoxControl : public eng::Component, public eng::AnimationEventReceiver {
public:
    eng::Handle<eng::Animator> animator;
    int stateHash = 0;
    MartBoxState initState = MartBoxState::OPEN;
    // The container inside the box: the first one among its children.
    eng::Handle<IPackage> boxPackage;
    calleeVoid onClosingEnd;
    calleeVoid onOpeningEnd;
    calleeVoid onAppearEnd;

    void onCreate() override;
    void onDestroy() override;

    void Init();
    void ChangeState(MartBoxState boxState);
    // The animator's "state"; the last state set when the animator has none.
    MartBoxState GetCurState() const;

    void OnAppearFinish();
    void OnClosingFinish();
    void OnOpeningFinish();

    // The box component on a box object, or none.
    static BoxControl* Of(eng::Transform& box);

private:
    MartBoxState _state = MartBoxState::OPEN;
};
