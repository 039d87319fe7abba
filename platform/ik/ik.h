#pragma once
// Leg IK and the ragdoll switch for a two-legged figure.
//
// LegIK places a pelvis on a body target and bends two three-joint legs (thigh, shin, foot) so each
// foot lands on its target. Bones hang along their parent-relative -y in the rest pose; the knee
// bends toward the pelvis's forward. Solving runs after the frame's updates (onLateUpdate) while
// the component is enabled, or once through solve(); switching it off leaves the last pose.
//
// Ragdoll switches a figure between the animation driving it (Disabled: every part back at its
// rest pose, bodies off) and falling under physics (Active: every part gets a PhysicsBody and drops,
// tumbling, until it lies on a solid).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"

namespace eng {

// One leg: three joints from hip to foot.
struct LegChain {
    Handle<Transform> thigh, shin, foot;
    // 0..1: how far the foot keeps reaching for a target past the leg's length. At 0 the leg stops
    // straight at full length; at 1 it stretches all the way.
    float reach = 0.1f;
    // 0..1: how much the foot keeps its rest rotation under the pelvis (1) instead of turning with
    // the shin (0).
    float keepRotationWeight = 1.0f;
};

class LegIK final : public Component {
public:
    Handle<Transform> pelvis;
    Handle<Transform> bodyTarget, leftFootTarget, rightFootTarget;
    LegChain left, right;

    // Bends both legs now, whatever the enabled switch says.
    void solve();
    // Thigh and shin lengths of a leg, taken from the rest pose at the first solve.
    float legLength(const LegChain& leg) const;

    void onLateUpdate() override { solve(); }

private:
    struct Rest {
        bool taken = false;
        float upper = 0, lower = 0;
        Quat footLocal{};
    };
    void takeRest(const LegChain& leg, Rest& rest);
    void solveLeg(const LegChain& leg, Rest& rest, Transform* target);
    Rest leftRest_, rightRest_;
};

// Two-bone solve in world space: where the knee goes for a hip, a foot target, the two lengths and
// a bend direction; the foot's reached position comes back in `footOut`. Exposed for tests.
Vec3 solveKnee(Vec3 hip, Vec3 target, float upper, float lower, Vec3 bendDir, float reach, Vec3& footOut);

enum class RagdollMode { Disabled = 0, Active = 1 };

class Ragdoll final : public Component {
public:
    // The parts that fall; each keeps its rest pose for the way back.
    std::vector<Handle<Transform>> parts;

    RagdollMode mode() const { return mode_; }
    // Active keeps the parts' pose of that moment for the way back.
    void setMode(RagdollMode mode);

private:
    void takeRest();
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    std::vector<Pose> rest_;
    RagdollMode mode_ = RagdollMode::Disabled;
};

// Registers "LegIK" and "Ragdoll" with their fields. Safe to call more than once.
void registerIkComponents();

}  // namespace eng
