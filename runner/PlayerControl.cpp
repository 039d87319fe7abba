/*
 * Runs the character in two halves per frame. onUpdate slides the stacks and turns count changes
 * into vibration; onLateUpdate judges the run from the counts and then poses the figure on what is
 * left. The cubes belong to the two PlayerCubeControl components, and counts are read from them
 * afresh, apart from the pair recorded for vibration. Map start and rollback lead back to the same
 * standing state, while death and success are passed on to ParkourManager. ParkourModel supplies
 * the tuning values and the flags that decide which steps run.
 */
#include "runner/PlayerControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ik/ik.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/tween/tweens.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerCubeControl.h"
#include "runner/ResourceDefine.h"
#include "runner/VoyagerBase.h"
#include "state/ParkourModel.h"

namespace {
// Sideways offsets for one difference in stack height. AdjustIKTargetPosition scales body and foot
// by how closed the legs are, but uses model in full.
struct IkRow {
    float body, model, foot;
};
// Indexed by the difference in cubes, 0 to 4.
constexpr IkRow kIkRows[5] = {{0, 0, 0}, {0.15f, 0.25f, 0}, {0.25f, 0.35f, 0}, {0.25f, 0.4f, 0.1f}, {0.5f, 0.7f, 0.21f}};
// Solver settings for the taller leg: closedWeight applies up to the leg position low,
// spreadWeight from high on, with a straight blend between them.
struct IkConfigRow {
    float spreadWeight, closedWeight, low, high, reach;
};
}  // namespace

void PlayerControl::onCreate() {
    animator = eng::Handle<eng::Animator>(gameObject().getComponentInChildren<eng::Animator>(true));
    puppetMaster = eng::Handle<eng::Ragdoll>(gameObject().getComponentInChildren<eng::Ragdoll>(true));
    if (!ik) ik = eng::Handle<eng::LegIK>(gameObject().getComponentInChildren<eng::LegIK>(true));
    if (balanceHash == 0) balanceHash = eng::Animator::stringToHash("balance");
    if (danceHash == 0) danceHash = eng::Animator::stringToHash("isDance");
    fallDownIfMaxDiff = 0;
    // Pumps always start from the scale the figure was made with.
    if (playerHolder) _bodyBaseScale = playerHolder->localScale();
}

// The timer, the body pump and the static instance can all outlive this component, so each is
// released here. The instance is cleared only while it still points at this player, which leaves a
// successor in place.
void PlayerControl::onDestroy() {
    TimeManager::Remove(TimerTarget(this));
    if (playerHolder) eng::killTweens(playerHolder->gameObject());
    if (inst_.get() == this) inst_.reset();
}

VoyagerBase* PlayerControl::Voyager() const { return gameObject().getComponent<VoyagerBase>(); }
PlayerCubeControl* PlayerControl::LeftCubes() const { return cubesLeft ? cubesLeft->gameObject().getComponent<PlayerCubeControl>() : nullptr; }
PlayerCubeControl* PlayerControl::RightCubes() const { return cubesRight ? cubesRight->gameObject().getComponent<PlayerCubeControl>() : nullptr; }
// A missing leg counts as 0 cubes, which CheckGameFinish treats the same as an empty one.
int PlayerControl::GetLeftCubeCnt() const { auto* c = LeftCubes(); return c ? c->GetCubeCnt() : 0; }
int PlayerControl::GetRightCubeCnt() const { auto* c = RightCubes(); return c ? c->GetCubeCnt() : 0; }

void PlayerControl::SetSpeed(float speed) {
    if (VoyagerBase* v = Voyager()) v->forwardSpeed = speed;
}
float PlayerControl::GetSpeed() const { VoyagerBase* v = Voyager(); return v ? v->forwardSpeed : 0.0f; }
float PlayerControl::DistanceFromBegin() const { VoyagerBase* v = Voyager(); return v ? v->distanceFromBegin : 0.0f; }

// Measured on the right leg, since the left mirrors it. With LEG_RANGE 0.2 to 1.2, x = 0.7 gives
// 0.5. A missing right leg counts as closed.
float PlayerControl::CloseFactor() const {
    const ParkourModel& m = ParkourModel::inst();
    const float x = cubesRight ? cubesRight->localPosition().x : m.LEG_RANGE.x;
    return 1.0f - (x - m.LEG_RANGE.x) / (m.LEG_RANGE.y - m.LEG_RANGE.x);
}

void PlayerControl::CloseLegs() {
    const float c = ParkourModel::inst().LEG_RANGE.x;
    if (cubesLeft) cubesLeft->setLocalPosition({-c, 0, 0});
    if (cubesRight) cubesRight->setLocalPosition({c, 0, 0});
}

// Makes the present counts the baseline for onUpdate, so changes made before this call cause no
// vibration.
void PlayerControl::RecordCounts() {
    _recordedLeftCubesCount = GetLeftCubeCnt();
    _recordedRightCubesCount = GetRightCubeCnt();
}

// Puts the player at the start of a new map. The animator, ragdoll and IK settings undo what
// PlayDieEffect did in an earlier run. The stacks must be refilled before the counts are recorded
// and the figure is posed, because both read the cubes.
void PlayerControl::OnMapInit() {
    ParkourManager* manager = ParkourManager::inst();
    VoyagerBase* v = Voyager();
    if (v && manager && manager->map) {
        v->route = eng::Handle<PathRoute>(manager->map->getComponentInChildren<PathRoute>(true));
        if (!v->route || !v->route->Usable())
            eng::Log::error("@PlayerControl map \"" + manager->map->templateName() + "\" has no usable route; the player cannot move");
        v->Reset();
    }
    if (animator) animator->setEnabled(true);
    if (puppetMaster) puppetMaster->setMode(eng::RagdollMode::Disabled);
    if (ik) ik->setEnabled(true);
    ParkourModel::inst().playerState = PlayerState::UP;
    CloseLegs();
    for (PlayerCubeControl* c : {LeftCubes(), RightCubes()})
        if (c) c->OnMapInit();
    RecordCounts();
    AdjustModelPosition();
    AdjustIKTargetPosition();
    UpdateArmAnimator();
}

void PlayerControl::OnGameStart() { SetSpeed(ParkourModel::inst().MOVE_SPEED); }

// Only CLIMB sets a fixed speed here; SPRINT gains speed step by step in onUpdate.
void PlayerControl::OnEnterEndRoad() {
    const ParkourModel& m = ParkourModel::inst();
    if (m.endRoadMode == EndRoadMode::CLIMB) SetSpeed(m.END_ROAD_MOVE_SPEED);
}

// Revives the player on the same map: the pose and stacks are reset as on map start, but the
// voyager steps back by 1 instead of starting over. inRollback is cleared last because it holds
// back onUpdate and CheckGameFinish until the legs have cubes again.
void PlayerControl::OnPlayerRollback() {
    ParkourModel& m = ParkourModel::inst();
    if (animator) animator->setEnabled(true);
    if (puppetMaster) puppetMaster->setMode(eng::RagdollMode::Disabled);
    if (ik) ik->setEnabled(true);
    m.playerState = PlayerState::UP;
    CloseLegs();
    for (PlayerCubeControl* c : {LeftCubes(), RightCubes()})
        if (c) c->OnMapInit();
    // The refill is not a change the player should feel as a burst of pulses.
    RecordCounts();
    if (VoyagerBase* v = Voyager()) v->Rollback(1);
    SetSpeed(m.MOVE_SPEED);
    m.inRollback = false;
}

void PlayerControl::onUpdate() {
    ParkourModel& m = ParkourModel::inst();
    if (!m.gameStart || m.inRollback) return;
    const float dt = world().time().deltaTime;
    if (m.onEndRoad) {
        // Outside SPRINT the state is forced to UP every frame, so the legs close and stay closed
        // on the end road.
        if (m.endRoadMode == EndRoadMode::SPRINT) SetSpeed(GetSpeed() + m.END_ROAD_MOVE_ACC * dt);
        else m.playerState = PlayerState::UP;
    }
    UpdateCubeLegPositiion(dt);
    UpdateTrailPosition();
    const int l = GetLeftCubeCnt(), r = GetRightCubeCnt();
    // The larger change of the two legs counts, not their sum: left 5 to 3 and right 4 to 5 gives
    // 2 pulses. Gains and losses count alike.
    const int pulses = std::max(std::abs(l - _recordedLeftCubesCount), std::abs(r - _recordedRightCubesCount));
    if (pulses > 0) GameTool::Vibrate(pulses);
    _recordedLeftCubesCount = l;
    _recordedRightCubesCount = r;
}

void PlayerControl::onLateUpdate() {
    if (!ParkourModel::inst().gameStart) return;
    CheckGameFinish();
    // Asked again because the check above can end the run; once gameStart is off, the pose set by
    // the ending must not be overwritten.
    if (!ParkourModel::inst().gameStart) return;
    AdjustModelPosition();
    AdjustIKTargetPosition();
    AdjustIKConfig();
    UpdateArmAnimator();
}

// DOWN spreads the legs and UP closes them, at LEG_CLOSE_SPEED and within LEG_RANGE. Only the
// right leg's position is read and the left is set to its mirror, so the two cannot drift apart.
// NONE leaves them where they are.
void PlayerControl::UpdateCubeLegPositiion(float dt) {
    const ParkourModel& m = ParkourModel::inst();
    if (!cubesLeft || !cubesRight || m.playerState == PlayerState::NONE) return;
    const float step = m.LEG_CLOSE_SPEED * dt;
    float x = cubesRight->localPosition().x;
    x = m.playerState == PlayerState::DOWN ? std::min(x + step, m.LEG_RANGE.y) : std::max(x - step, m.LEG_RANGE.x);
    cubesRight->setLocalPosition({x, 0, 0});
    cubesLeft->setLocalPosition({-x, 0, 0});
}

// Trails follow the legs across the ground but keep their own height.
void PlayerControl::UpdateTrailPosition() {
    auto follow = [](eng::Transform* trail, eng::Transform* leg) {
        if (!trail || !leg) return;
        eng::Vec3 p = leg->position();
        trail->setPosition({p.x, trail->position().y, p.z});
    };
    follow(trailL.get(), cubesLeft.get());
    follow(trailR.get(), cubesRight.get());
}

// Works on the counts left by this frame's changes. An empty leg ends the run one way or the other
// and returns early, so the height difference matters only while both legs have cubes.
void PlayerControl::CheckGameFinish() {
    ParkourModel& m = ParkourModel::inst();
    if (!m.gameStart || m.inRollback) return;
    const int l = GetLeftCubeCnt(), r = GetRightCubeCnt();
    PlayerCubeControl* left = LeftCubes();
    PlayerCubeControl* right = RightCubes();
    if (l == 0 || r == 0) {
        if (m.onEndRoad) {
            DoGameSuccess(false);
            return;
        }
        // Dead cubes are made from the live ones, so the conversion must come before the removal.
        for (PlayerCubeControl* c : {left, right}) {
            if (!c) continue;
            c->ConvertAllCubeToDead();
            c->RemoveAllCube();
        }
        PlayDieEffect();
        if (ParkourManager* manager = ParkourManager::inst()) manager->OnPlayerRollback();
        return;
    }
    if (std::abs(l - r) > m.LEG_MAX_DIFF_CUBE) {
        const float now = static_cast<float>(world().time().realtimeSinceStartup());
        // 0 means no deadline is set. The first frame over the limit sets one,
        // FORMAT_CUBE_TWEEN_TIME.y ahead; a frame over the limit at or past it sheds the surplus
        // and returns it to 0. With a limit of 4, stacks of 9 and 3 shed 2 cubes.
        if (fallDownIfMaxDiff == 0) {
            fallDownIfMaxDiff = now + m.FORMAT_CUBE_TWEEN_TIME.y;
        } else if (now >= fallDownIfMaxDiff) {
            PlayerCubeControl* taller = l > r ? left : right;
            if (taller) taller->FalldownCubes(std::abs(l - r) - m.LEG_MAX_DIFF_CUBE);
            fallDownIfMaxDiff = 0;
        }
    }
}

// The result is a difference, not the new count. For a leg of 7, Mul 3 gives 21 - 7 = 14 and Div 2
// gives 3 - 7 = -4, as division rounds toward zero. Div by 0 gives -7, which empties the leg.
int PlayerControl::GateChange(GateOperator op, int value, int c) {
    // Worked in 64 bits and clamped: an absurd operand in map data must not overflow.
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -1000000, 1000000)); };
    switch (op) {
        case GateOperator::Add: return clamp(value);
        case GateOperator::Sub: return clamp(-static_cast<long long>(value));
        case GateOperator::Mul: return clamp(static_cast<long long>(value) * c - c);
        case GateOperator::Div: return clamp((value == 0 ? 0LL : static_cast<long long>(c) / value) - c);
    }
    eng::Log::warning("未定义的GateOperator:" + std::to_string(static_cast<int>(op)));
    return 0;
}

// Returns what the gate asks for, which can be more than the stack can give: Sub 5 on 3 cubes
// returns -5 and removes 3. A missing leg returns 0.
int PlayerControl::ChangeCubes(int side, GateOperator op, int value) {
    PlayerCubeControl* leg = side == 0 ? LeftCubes() : RightCubes();
    if (!leg) return 0;
    const int change = GateChange(op, value, leg->GetCubeCnt());
    leg->ChangeCubes(change, true, true);
    return change;
}

void PlayerControl::AdjustModelPosition() {
    if (!playerHolder) return;
    const float high = ParkourModel::inst().LEG_CUBE_HIGH;
    auto topSurface = [high](PlayerCubeControl* c) {
        // Index 0 is the top cube. A missing or empty leg counts as height 0.
        return c && c->GetCubeCnt() > 0 ? c->GetCubeTopSideHigh(0) : 0.0f;
    };
    (void)high;
    eng::Vec3 p = playerHolder->localPosition();
    p.y = std::min(topSurface(LeftCubes()), topSurface(RightCubes()));
    playerHolder->setLocalPosition(p);
}

// Casts a ray down from a point offset units ahead of the holder and returns the hit's height in
// the player's own space, or 0 when nothing lies within 30 units.
float PlayerControl::GetGroundY(float offset) {
    if (!playerHolder) return 0;
    eng::Vec3 origin = playerHolder->position() + playerHolder->forward() * offset;
    auto hit = eng::PhysicsSystem::of(world()).raycast(origin, eng::Vec3::down(), 30.0f, ~(1u << kIgnoreRaycastLayer));
    return hit ? transform().inverseTransformPoint(hit->point).y : 0.0f;
}

// Stands the figure on the ground once the cubes no longer carry it, probing one and a half cube
// heights ahead.
void PlayerControl::ResetModelPositionToGround() {
    if (!playerHolder) return;
    eng::Vec3 p = playerHolder->localPosition();
    p.y = GetGroundY(ParkourModel::inst().LEG_CUBE_HIGH * 1.5f);
    playerHolder->setLocalPosition(p);
}

// Shifts body, model and feet toward a balanced stance. With the left leg 3 cubes taller and the
// legs half closed, row 3 gives body 0.125, model 0.4 and left foot 0.05 to the right; a taller
// right leg mirrors this. Differences above 4 use row 0, so they shift nothing sideways. It needs
// current leg positions and counts, hence its place after them in onLateUpdate.
void PlayerControl::AdjustIKTargetPosition() {
    const ParkourModel& m = ParkourModel::inst();
    const int l = GetLeftCubeCnt(), r = GetRightCubeCnt();
    const float t = CloseFactor();
    const int d = std::abs(l - r);
    IkRow row = d >= 1 && d <= 4 ? kIkRows[d] : kIkRows[0];
    float body = t * row.body, model = row.model, foot = t * row.foot;
    float footL = 0, footR = 0;
    if (l >= r) {
        footL = foot;
    } else {
        body = -body;
        model = -model;
        footR = -foot;
    }
    if (ikBody) {
        eng::Vec3 p = ikBody->localPosition();
        ikBody->setLocalPosition({body, m.BODY_RANGE.x + (m.BODY_RANGE.y - m.BODY_RANGE.x) * t, p.z});
    }
    if (playerModel) {
        eng::Vec3 p = playerModel->localPosition();
        playerModel->setLocalPosition({model, p.y, p.z});
    }
    // Sideways is the player's own right, so the offsets stay sideways on a turning course.
    const eng::Vec3 right = transform().right();
    if (ikLeftLeg)
        if (PlayerCubeControl* c = LeftCubes()) ikLeftLeg->setPosition(c->GetLegIKPos() + right * footL);
    if (ikRightLeg)
        if (PlayerCubeControl* c = RightCubes()) ikRightLeg->setPosition(c->GetLegIKPos() + right * footR);
}

// Tunes how strongly each foot keeps its rotation and how far it reaches. Equal legs share one
// setting; otherwise only the taller leg follows the table and the lower one keeps the
// equal-height values.
void PlayerControl::AdjustIKConfig() {
    eng::LegIK* solver = ik.get();
    if (!solver) return;
    const ParkourModel& m = ParkourModel::inst();
    const int diff = GetLeftCubeCnt() - GetRightCubeCnt();
    if (diff == 0) {
        solver->left.reach = solver->right.reach = 0.1f;
        solver->left.keepRotationWeight = solver->right.keepRotationWeight = 1;
        return;
    }
    if (std::abs(diff) > m.LEG_MAX_DIFF_CUBE) return;  // held until the surplus is shed
    // Built on each call because the limits come from the model.
    const IkConfigRow rows[5] = {{1, 1, m.LEG_RANGE.x, m.LEG_RANGE.y, 0},
                                 {1, 1, m.LEG_RANGE.x, m.LEG_RANGE.y, 0},
                                 {0.85f, 1, m.LEG_RANGE.x, m.LEG_RANGE.y, 0},
                                 {0.26f, 0.85f, 1.14f, m.LEG_RANGE.y, 0.38f},
                                 {0, 0.6f, 1.07f, m.LEG_RANGE.y, 0}};
    const IkConfigRow& row = rows[std::min(std::abs(diff), 4)];
    const float x = cubesRight ? cubesRight->localPosition().x : m.LEG_RANGE.x;
    float w;
    // Testing both ends first means the division below runs only when low < x < high, so it cannot
    // divide by 0. With a difference of 3 and LEG_RANGE.y = 1.54, x = 1.34 is halfway and gives
    // 0.26 + 0.59 * 0.5 = 0.555.
    if (x >= row.high) w = row.spreadWeight;
    else if (x <= row.low) w = row.closedWeight;
    else w = row.spreadWeight + (row.closedWeight - row.spreadWeight) * (1 - (x - row.low) / (row.high - row.low));
    eng::LegChain& taller = diff > 0 ? solver->left : solver->right;
    eng::LegChain& lower = diff > 0 ? solver->right : solver->left;
    taller.reach = row.reach;
    taller.keepRotationWeight = w;
    lower.reach = 0.1f;
    lower.keepRotationWeight = 1;
}

// One last solve applies the current targets before the solver is switched off.
void PlayerControl::UnbindIKConfig() {
    if (eng::LegIK* solver = ik.get()) {
        solver->solve();
        solver->setEnabled(false);
    }
}

void PlayerControl::UpdateArmAnimator() {
    eng::Animator* a = animator.get();
    if (!a || !a->controller()) return;
    const int l = GetLeftCubeCnt(), r = GetRightCubeCnt();
    // 1 means the left stack is taller, -1 the right, 0 equal.
    a->setFloat(balanceHash, l > r ? 1.0f : (l < r ? -1.0f : 0.0f));
}

// Stretches the figure 7% in height over 0.15 s and brings it back in 0.03 s. A new pump replaces
// a running one instead of stacking on it.
void PlayerControl::ScalePlayerBody() {
    if (!playerHolder) return;
    eng::Transform& holder = *playerHolder;
    eng::killTweens(holder.gameObject());
    // From the kept base, never from a pump's midway scale, so the figure cannot grow for good.
    const eng::Vec3 s = _bodyBaseScale;
    holder.setLocalScale(s);
    auto seq = eng::tweenSequence(world());
    seq.append(eng::tweenScale(holder, {s.x, s.y * 1.07f, s.z}, 0.15f).setEase(eng::Ease::OutCirc));
    seq.append(eng::tweenScale(holder, s, 0.03f).setEase(eng::Ease::OutCirc));
    // Tagged with the holder's object so that the killTweens calls here and in onDestroy find the
    // sequence.
    seq.setTarget(&holder.gameObject());
}

// Hands the figure to the ragdoll; the animator goes off first so it does not drive the same
// bones. OnMapInit and OnPlayerRollback reverse all three switches.
void PlayerControl::PlayDieEffect() {
    if (animator) animator->setEnabled(false);
    // The solver would hold the pelvis up on its target; the fall needs it off.
    if (ik) ik->setEnabled(false);
    if (puppetMaster) puppetMaster->setMode(eng::RagdollMode::Active);
}

// Ends the run as a win. Both stacks burst outward and are removed first, because the figure's
// height and the IK settings that follow are worked out for legs without cubes.
void PlayerControl::DoGameSuccess(bool openChest) {
    ParkourModel& m = ParkourModel::inst();
    if (PlayerCubeControl* c = LeftCubes()) {
        c->ConvertAllCubeToDeadWithForce(3.0f, DirectionType::LEFT, 45.0f);
        c->RemoveAllCube();
    }
    if (PlayerCubeControl* c = RightCubes()) {
        c->ConvertAllCubeToDeadWithForce(3.0f, DirectionType::RIGHT, 45.0f);
        c->RemoveAllCube();
    }
    CloseLegs();
    if (playerModel) playerModel->setLocalPosition({0, 0, 0});
    ResetModelPositionToGround();
    AdjustIKTargetPosition();
    AdjustIKConfig();
    // The solver gets 0.2 s to bring the feet to their new targets. The timer carries this
    // component's tag, so onDestroy can cancel it.
    TimeManager::Add(0.2f, calleeVoid::guarded(this, [this] { UnbindIKConfig(); }), false, TimerTarget(this));
    // One unit forward in 1 / MOVE_SPEED seconds keeps the running pace: at speed 5 it takes 0.2
    // s.
    eng::tweenMove(transform(), transform().position() + transform().forward(), 1.0f / m.MOVE_SPEED);
    if (!openChest && playerModel) eng::tweenRotate(*playerModel, {0, 180, 0}, 1.0f / m.END_ROAD_MOVE_SPEED);
    if (animator && animator->controller()) animator->setBool(danceHash, true);
    const int shown = m.showMapId();
    if (ParkourManager* manager = ParkourManager::inst())
        manager->OnGameFinish(true, FailType::NONE, GetLeftCubeCnt(), GetRightCubeCnt(), shown == 1 ? 3.0f : 1.8f);
}
