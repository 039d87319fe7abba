#pragma once
// The guide's scene driver: owns the guide tree (a BehaviourTree on the same object, started once by
// Init), the 3-D arrow over a target, the pointer around the player and the camera probe, and sets
// the heads-up display's hint each frame.
//
// Scene data fields: "objGuideArrow", "pointer", "probeCamGuide" (refs); the tree's component is
// best left with "startWhenEnabled" false so that only Init starts it.
#include "foundation/delegate_def.h"
#include "foundation/singleton_mono_base.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

class GuideCamProbe;
class PlayerGuidePointer;

class GuideManager : public SingletonMonoBase<GuideManager> {
public:
    eng::Handle<eng::GameObject> _objGuideArrow;
    eng::Handle<PlayerGuidePointer> _pointer;
    eng::Handle<GuideCamProbe> probeCamGuide;
    bool _hasInited = false;

    // The tree's shared transform and events of the camera branch.
    static constexpr const char* DYNAMIC_TRANS = "dynamicTrans";
    static constexpr const char* EVENT_CAMERA_STAY = "DG_CameraStay";
    static constexpr const char* EVENT_CAMERA_BACK = "DG_CameraBack";

    eng::BehaviourTree* btGuide() const { return _btGuide.get(); }

    void Init();
    void ShowGuideArrowAt(eng::Vec3 position);
    // Shows the arrow over `target` and keeps it there while the target moves (a building that pops
    // in grows out of its spot), until the arrow is hidden or shown elsewhere.
    void ShowGuideArrowOn(eng::Transform& target);
    void GuidePlayer2(eng::Vec3 position);
    // The pointer aims at `target` wherever it goes.
    void GuidePlayer2(eng::Transform& target);
    void DoCameraGuideMove(eng::Vec3 posTarget);
    // Hides the arrow and the pointer.
    void Prepare4NewGuide();
    void UpdateCurrUIGuide();
    void InitControl() {}
    void ReleaseControl() {}

    // Hands `target` to the tree's camera branch, which raises the stay and back events; each
    // callback runs once. False, with nothing registered, when the tree has no camera branch.
    bool FlyCameraTo(eng::Transform& target, const calleeVoid& onStay, const calleeVoid& onBack);

    void onCreate() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    eng::Handle<eng::Transform> _arrowTarget;
    eng::Handle<eng::BehaviourTree> _btGuide;
};
