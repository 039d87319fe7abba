#pragma once
// The runner's character: a figure walking the course on two stacks of cubes. It spreads or closes
// the stacks as the player slides, stands on the lower stack, places body and feet with the leg IK
// so the figure straddles stacks of unequal height, shows the balance in its animator, applies a
// gate's arithmetic to a leg, and decides each frame whether the run goes on: a leg without cubes is
// a death before the end road and a success on it; legs more than LEG_MAX_DIFF_CUBE apart make the
// taller one shed the surplus. Moves along the route through the VoyagerBase on its own object.
//
// Scene data fields (refs inside the template): "playerHolder", "cubesLeft", "cubesRight",
// "trailL", "trailR", "playerModel", "ikBody", "ikLeftLeg", "ikRightLeg".
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "runner/RunnerEnums.h"

namespace eng {
class Animator;
class LegIK;
class Ragdoll;
}  // namespace eng
class PlayerCubeControl;
class VoyagerBase;

class PlayerControl : public eng::Component {
public:
    static PlayerControl* inst() { return inst_.get(); }
    static void SetInst(PlayerControl* p) { inst_ = eng::Handle<PlayerControl>(p); }

    eng::Handle<eng::Animator> animator;
    eng::Handle<eng::Ragdoll> puppetMaster;
    eng::Handle<eng::LegIK> ik;
    int balanceHash = 0, danceHash = 0;
    eng::Handle<eng::Transform> playerHolder, cubesLeft, cubesRight, trailL, trailR, playerModel;
    eng::Handle<eng::Transform> ikBody, ikLeftLeg, ikRightLeg;
    float fallDownIfMaxDiff = 0;
    int _recordedLeftCubesCount = 0, _recordedRightCubesCount = 0;

    void OnMapInit();
    void OnGameStart();
    void OnEnterEndRoad();
    void OnPlayerRollback();
    void OnGameFinish() { SetSpeed(0); }
    void SetSpeed(float speed);
    float GetSpeed() const;
    float DistanceFromBegin() const;
    VoyagerBase* Voyager() const;
    int GetLeftCubeCnt() const;
    int GetRightCubeCnt() const;
    int GetMinCubeCnt() const { return std::min(GetLeftCubeCnt(), GetRightCubeCnt()); }
    PlayerCubeControl* LeftCubes() const;
    PlayerCubeControl* RightCubes() const;
    // Applies a gate to the left (0) or right (1) leg; returns the change.
    int ChangeCubes(int side, GateOperator op, int value);
    // The change a gate makes to a leg of `count` cubes.
    static int GateChange(GateOperator op, int value, int count);
    void ScalePlayerBody();
    void DoGameSuccess(bool openChest);

    void AdjustModelPosition();
    void ResetModelPositionToGround();
    float GetGroundY(float offset);
    void AdjustIKTargetPosition();
    void AdjustIKConfig();
    void UnbindIKConfig();
    void UpdateCubeLegPositiion(float dt);
    void UpdateTrailPosition();
    void UpdateArmAnimator();
    void CheckGameFinish();
    void PlayDieEffect();
    // t: 1 with the legs closed, 0 fully spread.
    float CloseFactor() const;
    // The scale body pumps start from and return to.
    eng::Vec3 BodyBaseScale() const { return _bodyBaseScale; }

    void onCreate() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    void CloseLegs();
    void RecordCounts();
    static inline eng::Handle<PlayerControl> inst_;
    eng::Vec3 _bodyBaseScale{1, 1, 1};
};
