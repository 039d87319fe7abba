/*
 * Poses legs analytically and switches a figure's parts between animation and physics. A leg solve
 * measures the bone lengths once, asks solveKnee() for the knee and foot points in world space,
 * then turns thigh and shin toward them and places the foot. Ragdoll saves local poses when it
 * goes active and writes them back when it is disabled, matching poses to parts by index.
 */
#include "platform/ik/ik.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"

namespace eng {

Vec3 solveKnee(Vec3 hip, Vec3 target, float upper, float lower, Vec3 bendDir, float reach, Vec3& footOut) {
    Vec3 toTarget = target - hip;
    float dist = toTarget.length();
    const float full = upper + lower;
    Vec3 dir = dist > kEpsilon ? toTarget / dist : Vec3::down();
    if (dist >= full) {
        // Out of range: straight leg, the foot stretched part of the way that is left.
        float stretch = full + (dist - full) * std::clamp(reach, 0.0f, 1.0f);
        // With both bones 0.5, a target 1.5 away and reach 0.1, stretch is 1 + 0.5 * 0.1 = 1.05;
        // the knee then sits at 0.525, keeping the bones' ratio.
        footOut = hip + dir * stretch;
        return hip + dir * (upper * stretch / std::max(full, kEpsilon));
    }
    footOut = target;
    // Floor for the hip-foot distance: nearer than the difference of the bone lengths no triangle
    // closes, and with equal bones a zero distance would divide by zero below.
    const float minDist = std::fabs(upper - lower) + 1e-4f;
    dist = std::max(dist, minDist);
    // Law of cosines: distance along the hip-foot line to the knee's foot point, then its height.
    float a = (upper * upper - lower * lower + dist * dist) / (2.0f * dist);
    // Bones 3 and 4 with distance 5 give a = (9 - 16 + 25) / 10 = 1.8 and h = sqrt(9 - 3.24) =
    // 2.4; the max keeps rounding from handing sqrt a negative.
    float h = std::sqrt(std::max(upper * upper - a * a, 0.0f));
    Vec3 bend = Vec3::projectOnPlane(bendDir, dir).normalized();
    // A bend direction along the leg has nothing left after projection; world forward picks the
    // plane instead.
    if (bend.sqrLength() < 0.5f) bend = Vec3::projectOnPlane(Vec3::forward(), dir).normalized();
    return hip + dir * a + bend * h;
}

void LegIK::takeRest(const LegChain& leg, Rest& rest) {
    if (rest.taken) return;
    Transform* thigh = leg.thigh.get();
    Transform* shin = leg.shin.get();
    Transform* foot = leg.foot.get();
    if (!thigh || !shin) return;
    rest.taken = true;
    rest.upper = (shin->position() - thigh->position()).length();
    rest.lower = foot ? (foot->position() - shin->position()).length() : rest.upper;
    if (foot) rest.footLocal = foot->localRotation();
}

float LegIK::legLength(const LegChain& leg) const {
    // The leg is told apart by address: pass this component's own left or right, not a copy. Both
    // lengths are 0 before the first solve.
    const Rest& r = &leg == &left ? leftRest_ : rightRest_;
    return r.upper + r.lower;
}

void LegIK::solveLeg(const LegChain& leg, Rest& rest, Transform* target) {
    takeRest(leg, rest);
    Transform* thigh = leg.thigh.get();
    Transform* shin = leg.shin.get();
    if (!rest.taken || !thigh || !shin || !target || rest.upper < kEpsilon) return;
    Transform* p = pelvis.get();
    Vec3 bendDir = p ? p->forward() : transform().forward();
    Vec3 hip = thigh->position();
    Vec3 foot;
    Vec3 knee = solveKnee(hip, target->position(), rest.upper, rest.lower, bendDir, leg.reach, foot);
    // Bones hang along -y: turn each so that its -y points at the next joint.
    Quat thighRot = Quat::fromToRotation(Vec3::down(), (knee - hip).normalized());
    // The thigh turns before the shin, since turning a parent joint carries its children along.
    thigh->setRotation(thighRot);
    Quat shinRot = Quat::fromToRotation(Vec3::down(), (foot - knee).normalized());
    shin->setRotation(shinRot);
    if (Transform* f = leg.foot.get()) {
        f->setPosition(foot);
        Quat restWorld = (p ? p->rotation() : transform().rotation()) * rest.footLocal;
        f->setRotation(Quat::slerp(shinRot * rest.footLocal, restWorld, std::clamp(leg.keepRotationWeight, 0.0f, 1.0f)));
    }
}

void LegIK::solve() {
    // The pelvis moves first so that hips hanging from it are read at their new place.
    if (Transform* p = pelvis.get())
        if (Transform* body = bodyTarget.get()) p->setPosition(body->position());
    solveLeg(left, leftRest_, leftFootTarget.get());
    solveLeg(right, rightRest_, rightFootTarget.get());
}

void Ragdoll::takeRest() {
    rest_.clear();
    for (auto& h : parts) {
        Transform* t = h.get();
        // A dead part still gets an entry, so indexes into rest_ keep matching parts.
        rest_.push_back(t ? Pose{t->localPosition(), t->localRotation()} : Pose{});
    }
}

void Ragdoll::setMode(RagdollMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    // The pose the animation had is where the parts come back to.
    if (mode == RagdollMode::Active) takeRest();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Transform* t = parts[i].get();
        if (!t) continue;
        PhysicsBody* body = t->gameObject().getComponent<PhysicsBody>();
        if (mode == RagdollMode::Active) {
            if (!body) body = t->gameObject().addComponent<PhysicsBody>();
            body->velocity = {};
            // The spin differs by index: part 0 gets (-90, 0, 0), part 1 (90, 0, 40), part 2 (-90,
            // 0, 80).
            body->angularVelocity = {static_cast<float>(i % 2 ? 90 : -90), 0, static_cast<float>(i % 3) * 40.0f};
            body->setEnabled(true);
        } else {
            if (body) body->setEnabled(false);
            if (i < rest_.size()) {
                t->setLocalPosition(rest_[i].position);
                t->setLocalRotation(rest_[i].rotation);
            }
        }
    }
}

// Must stand before registerIkComponents(), whose field() calls for the two legs need this
// specialization. Absent keys keep the value already in out.
template <>
struct FieldCodec<LegChain> {
    static void read(const Json& j, LegChain& out, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("a leg is {\"thigh\", \"shin\", \"foot\", \"reach\", \"keepRotationWeight\"}");
        if (j.contains("thigh")) FieldCodec<Handle<Transform>>::read(j["thigh"], out.thigh, ctx);
        if (j.contains("shin")) FieldCodec<Handle<Transform>>::read(j["shin"], out.shin, ctx);
        if (j.contains("foot")) FieldCodec<Handle<Transform>>::read(j["foot"], out.foot, ctx);
        if (j.contains("reach")) out.reach = j["reach"].get<float>();
        if (j.contains("keepRotationWeight")) out.keepRotationWeight = j["keepRotationWeight"].get<float>();
    }
};

void registerIkComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = ComponentRegistry::instance();
    r.add<LegIK>("LegIK")
        .field("pelvis", &LegIK::pelvis)
        .field("bodyTarget", &LegIK::bodyTarget)
        .field("leftFootTarget", &LegIK::leftFootTarget)
        .field("rightFootTarget", &LegIK::rightFootTarget)
        .field("left", &LegIK::left)
        .field("right", &LegIK::right);
    r.add<Ragdoll>("Ragdoll").field("parts", &Ragdoll::parts);
}

}  // namespace eng
