#pragma once
// The pointer around the player: after each frame's updates it stands at the player and turns its
// arrow towards the target, hidden while the target is near (within `_minShowDir`) or on screen.
//
// Scene data fields: "minShowDir" (a distance; squared when the pointer starts), "objArrow".
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"

class PlayerGuidePointer : public eng::Component {
public:
    float _minShowDir = 3;
    eng::Handle<eng::GameObject> _objArrow;

    // Shows the pointer and aims it at `posTgt`.
    void Guide2Pos(eng::Vec3 posTgt);
    // Shows the pointer and aims it at `target`, following it while it moves.
    void Guide2(eng::Transform& target);
    // Keeps the last aim but stops following a target (the guide moved on).
    void StopFollowing() { _followed.reset(); }
    eng::Vec3 target() const { return _posTarget; }
    bool arrowShown() const;

    void onStart() override;
    void onLateUpdate() override;

private:
    eng::Vec3 _posTarget{};
    eng::Handle<eng::Transform> _followed;
};
