/*
 * Keeps one leg's stack of cubes and fits it to the ground. The list runs from the top cube at
 * index 0 to the bottom one at the back; gates and hazards work at the bottom, while surplus
 * height falls off the top. FormatCube derives each cube's place from its index and floorY, which
 * the ground probe in the fixed step updates. The number shown hangs on the top cube, so it is
 * rebuilt when the stack changes. Dead cubes are spawned from live ones, so they must be made
 * before the live ones are removed.
 */
#include "runner/PlayerCubeControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "mart/GameTool.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/tween/tweens.h"
#include "runner/LegCubeTrigger.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "runner/ResourceDefine.h"
#include "runner/ResourcePool.h"
#include "state/ParkourModel.h"

namespace {
std::string CubeName(int i) { return std::string(PlayerCubeControl::CUBE_PREFIX) + std::to_string(i); }
}  // namespace

void PlayerCubeControl::onCreate() {
    eng::Transform* lp = transform().find("LegPos");
    legPos = eng::Handle<eng::Transform>(lp);
    lstCube.clear();
    _lstNumberSpriteRenderer.clear();
    floorY = 0;
    fallDownCubeDistance = 0;
    RemoveAllCube();
}

// FormatCube tags its tweens with this component, so this stops any still moving cubes.
void PlayerCubeControl::onDestroy() { eng::killTweens(*this); }

void PlayerCubeControl::Prune() {
    // A cube destroyed by something else (a scene change, a test) leaves the list.
    std::erase_if(lstCube, [](const eng::Handle<eng::Transform>& h) { return !h || h->gameObject().isBeingDestroyed(); });
}

void PlayerCubeControl::DestroyCube(eng::Transform* cube) {
    if (!cube) return;
    // Detached first so the leg no longer has the cube as a child while it is being destroyed.
    cube->setParent(nullptr, true);
    world().destroy(&cube->gameObject());
}

// Null when there is no player or the other leg is missing.
PlayerCubeControl* PlayerCubeControl::GetOtherLeg() const {
    PlayerControl* p = PlayerControl::inst();
    if (!p) return nullptr;
    PlayerCubeControl* l = p->LeftCubes();
    PlayerCubeControl* r = p->RightCubes();
    return this == l ? r : l;
}

// A positive count adds and a negative one removes; 0 leaves even the number alone. format matters
// only for removal, since adding lays the stack out in any case.
void PlayerCubeControl::ChangeCubes(int cnt, bool format, bool smoothPos) {
    if (cnt == 0) return;
    if (cnt < 0) RemoveCubes(-cnt, format, smoothPos);
    else AddCubes(cnt, smoothPos);
    RefreshCubesShowNumber();
}

// New cubes go in below the bottom one, and FormatCube then raises the whole stack onto the floor.
// With a cube height of 1 and the bottom at 0, three new cubes start at -1, -2 and -3. A request
// beyond kMaxCubes is cut to the room left.
void PlayerCubeControl::AddCubes(int cnt, bool smoothPos) {
    ResourcePool* pool = ResourcePool::inst();
    if (!pool || pool->playerCube.empty() || cnt <= 0) return;
    const float high = ParkourModel::inst().LEG_CUBE_HIGH;
    Prune();
    if (GetCubeCnt() + cnt > kMaxCubes) {
        eng::Log::warning("@PlayerCubeControl a stack holds at most " + std::to_string(kMaxCubes) + " cubes; " +
                          std::to_string(cnt) + " more asked for");
        cnt = std::max(kMaxCubes - GetCubeCnt(), 0);
    }
    for (int k = 0; k < cnt; ++k) {
        float h = lstCube.empty() ? 0.0f : lstCube.back()->localPosition().y;
        eng::GameObject* cube = world().instantiate(pool->playerCube, &transform());
        if (!cube) return;
        cube->transform().setLocalPosition({0, h - high, 0});
        cube->transform().setLocalRotation(eng::Quat::identity());
        cube->transform().setLocalScale(eng::Vec3::one());
        lstCube.emplace_back(&cube->transform());
    }
    FormatCube(smoothPos);
}

// Takes cubes from the bottom. Without format the rest stay at their height, with a gap beneath
// them.
void PlayerCubeControl::RemoveCubes(int cnt, bool format, bool smoothPos) {
    Prune();
    if (cnt <= 0 || lstCube.empty()) return;
    if (cnt >= GetCubeCnt()) {
        RemoveAllCube();
        return;
    }
    for (int k = 0; k < cnt; ++k) {
        eng::Transform* bottom = lstCube.back().get();
        lstCube.pop_back();
        DestroyCube(bottom);
    }
    if (format) FormatCube(smoothPos);
}

// Removes one given cube from anywhere in the stack; a cube that is not in the list is ignored.
void PlayerCubeControl::RemoveCube(eng::Transform* cube, bool format) {
    auto it = std::find_if(lstCube.begin(), lstCube.end(), [cube](const eng::Handle<eng::Transform>& h) { return h.get() == cube; });
    if (!cube || it == lstCube.end()) return;
    lstCube.erase(it);
    DestroyCube(cube);
    if (format) FormatCube(false);
    RefreshCubesShowNumber();
}

void PlayerCubeControl::RemoveAllCube() {
    for (auto& h : lstCube) DestroyCube(h.get());
    lstCube.clear();
    // The digits must go here too, since RefreshCubesShowNumber returns early on an empty stack.
    for (auto& d : _lstNumberSpriteRenderer)
        if (d) world().destroy(d.get());
    _lstNumberSpriteRenderer.clear();
}

// Takes cubes from the top, the front of the list. The cubes below already stand where they
// belong, so no layout follows; the caller refreshes the number.
void PlayerCubeControl::PopbackCube(int cnt) {
    Prune();
    if (cnt <= 0) return;
    if (cnt >= GetCubeCnt()) {
        RemoveAllCube();
        return;
    }
    for (int k = 0; k < cnt; ++k) {
        eng::Transform* top = lstCube.front().get();
        lstCube.erase(lstCube.begin());
        DestroyCube(top);
    }
}

void PlayerCubeControl::FalldownCubes(int cnt) {
    Prune();
    if (cnt <= 0) return;
    for (int i = 0; i < cnt && i < GetCubeCnt(); ++i) {
        eng::Transform* cube = Cube(i);
        if (auto* trig = cube->gameObject().getComponent<LegCubeTrigger>())
            trig->CreateDeadCubeWithForce(6.0f, cube->forward(), std::max(70.0f - 2.0f * static_cast<float>(i), 30.0f));
    }
    PopbackCube(cnt);
    RefreshCubesShowNumber();
}

// Longer trips take longer: one FORMAT_CUBE_TWEEN_TIME.x per whole cube the top one must travel,
// held between x and y. With a cube height of 1 and 5 cubes, a top cube at 1 has 3 to go, so 3 *
// x. The small addend keeps 2.99999 from being cut to 2.
float PlayerCubeControl::FormatDuration() const {
    const ParkourModel& m = ParkourModel::inst();
    if (lstCube.empty() || !lstCube.front()) return m.FORMAT_CUBE_TWEEN_TIME.x;
    const float travel = std::fabs(lstCube.front()->localPosition().y - m.LEG_CUBE_HIGH * static_cast<float>(GetCubeCnt() - 1));
    const int k = static_cast<int>(travel / m.LEG_CUBE_HIGH + 1e-4f);
    return std::clamp(static_cast<float>(k) * m.FORMAT_CUBE_TWEEN_TIME.x, m.FORMAT_CUBE_TWEEN_TIME.x, m.FORMAT_CUBE_TWEEN_TIME.y);
}

void PlayerCubeControl::FormatCube(bool smoothPos) {
    // Earlier moves are stopped first, or two tweens would pull the same cube to different
    // heights.
    eng::killTweens(*this);
    Prune();
    const float high = ParkourModel::inst().LEG_CUBE_HIGH;
    const int n = GetCubeCnt();
    const float duration = smoothPos ? FormatDuration() : 0.0f;
    for (int i = 0; i < n; ++i) {
        eng::Transform* cube = Cube(i);
        // With 3 cubes of height 1 and floorY 0, the targets are 2, 1 and 0.
        eng::Vec3 target{0, floorY + high * static_cast<float>(n - 1 - i), 0};
        if (smoothPos) eng::tweenMoveLocal(*cube, target, duration).setEase(eng::Ease::OutCirc).setTarget(this);
        else cube->setLocalPosition(target);
        cube->gameObject().setName(CubeName(i));
    }
}

// Rebuilds the digits on the current top cube. With fewer than ten digit templates, the old number
// goes and none replaces it.
void PlayerCubeControl::RefreshCubesShowNumber() {
    Prune();
    if (lstCube.empty()) return;
    for (auto& d : _lstNumberSpriteRenderer)
        if (d) world().destroy(d.get());
    _lstNumberSpriteRenderer.clear();
    ResourcePool* pool = ResourcePool::inst();
    if (!pool || pool->lstNum.size() < 10) return;
    const std::string digits = std::to_string(GetCubeCnt());
    const int m = static_cast<int>(digits.size());
    const float high = ParkourModel::inst().LEG_CUBE_HIGH;
    eng::Transform* top = Cube(0);
    for (int j = 0; j < m; ++j) {
        const int digit = digits[static_cast<std::size_t>(j)] - '0';
        eng::GameObject* sprite = world().instantiate(pool->lstNum[static_cast<std::size_t>(digit)], top);
        if (!sprite) continue;
        sprite->setName(std::string(1, digits[static_cast<std::size_t>(j)]));
        // Centres the digits 0.24 apart: two sit at -0.12 and 0.12, three at -0.24, 0 and 0.24.
        // The extra 0.01 in depth keeps them just off the cube's face.
        sprite->transform().setLocalPosition(
            {static_cast<float>(1 - m) * 0.24f * 0.5f + static_cast<float>(j) * 0.24f, high * 0.5f, -(high * 0.5f + 0.01f)});
        sprite->transform().setLocalScale({0.28f, 0.28f, 0.28f});
        sprite->transform().setLocalRotation(eng::Quat::identity());
        _lstNumberSpriteRenderer.emplace_back(sprite);
    }
}

// Spawns dead cubes but leaves the live ones in the list; callers follow it with RemoveAllCube.
void PlayerCubeControl::ConvertAllCubeToDead() {
    Prune();
    for (auto& h : lstCube)
        if (auto* trig = h->gameObject().getComponent<LegCubeTrigger>()) trig->CreateDeadCube(6.0f);
}

// The direction is taken from the leg's own axes, so LEFT stays the leg's left on a turning
// course.
void PlayerCubeControl::ConvertAllCubeToDeadWithForce(float delayDestroy, DirectionType dir, float addForce) {
    Prune();
    const eng::Transform& t = transform();
    eng::Vec3 d{};
    switch (dir) {
        case DirectionType::UP: d = t.up(); break;
        case DirectionType::DOWN: d = -t.up(); break;
        case DirectionType::LEFT: d = -t.right(); break;
        case DirectionType::RIGHT: d = t.right(); break;
        case DirectionType::FORWARD: d = t.forward(); break;
        case DirectionType::BACKWARD: d = -t.forward(); break;
    }
    for (auto& h : lstCube)
        if (auto* trig = h->gameObject().getComponent<LegCubeTrigger>()) trig->CreateDeadCubeWithForce(delayDestroy, d, addForce);
}

void PlayerCubeControl::OnMapInit() {
    RemoveAllCube();
    ChangeCubes(1, true, false);
    // A mark left from further along the course would keep the ground probe off until the player
    // got there again.
    fallDownCubeDistance = 0;
}

// A cube's position is its bottom face, so its top lies one cube height above. An index outside
// the stack gives 0.
float PlayerCubeControl::GetCubeTopSideHigh(int cubeIdx) const {
    if (cubeIdx < 0 || cubeIdx >= GetCubeCnt() || !Cube(cubeIdx)) return 0;
    return Cube(cubeIdx)->position().y + ParkourModel::inst().LEG_CUBE_HIGH;
}

float PlayerCubeControl::GetLastCubeBottomHigh() const {
    if (lstCube.empty() || !lstCube.back()) return 0;
    return lstCube.back()->position().y;
}

eng::Vec3 PlayerCubeControl::GetLegIKPos() const {
    const PlayerCubeControl* other = GetOtherLeg();
    const int n = GetCubeCnt(), o = other ? other->GetCubeCnt() : n;
    const int maxDiff = ParkourModel::inst().LEG_MAX_DIFF_CUBE;
    // Skips the cubes that are about to be shed. With a limit of 4, stacks of 9 and 3 give k = 2,
    // so the foot already stands on the third cube.
    const int k = n - o > maxDiff ? n - o - maxDiff : 0;
    eng::Vec3 p = legPos ? legPos->position() : transform().position();
    p.y += GetCubeTopSideHigh(k);
    return p;
}

// Holds the ground probe back until the player has travelled len further.
void PlayerCubeControl::AddFallDownDist(float len) {
    PlayerControl* p = PlayerControl::inst();
    fallDownCubeDistance = (p ? p->DistanceFromBegin() : 0.0f) + len;
}

// Probes only while the player is moving forward in a running game and has passed the distance
// mark.
void PlayerCubeControl::onFixedStep() {
    const ParkourModel& m = ParkourModel::inst();
    PlayerControl* p = PlayerControl::inst();
    if (!m.gameStart || m.inRollback || !p || p->GetSpeed() <= 0 || fallDownCubeDistance > p->DistanceFromBegin()) return;
    UpdateCubeBottomGround();
}

// Finds the ground under the stack, then drops a cube over a gap, settles the stack on a changed
// floor, or gives a cube to liquid. At most one cube is lost per call.
void PlayerCubeControl::UpdateCubeBottomGround() {
    Prune();
    if (lstCube.empty()) return;
    const ParkourModel& m = ParkourModel::inst();
    auto& physics = eng::PhysicsSystem::of(world());
    const eng::Transform& t = transform();
    const eng::Vec3 top = Cube(0)->localPosition();
    const float h = m.LEG_CUBE_HIGH * 0.5f - 0.02f;
    // Two rays at the middle of the sides and two at the rear corners, 0.02 inside the edge. The
    // highest hit wins, so a stack partly over an edge still counts as supported.
    const eng::Vec2 offsets[4] = {{-h, 0}, {h, 0}, {-h, -h}, {h, -h}};
    const std::uint32_t mask = ~(1u << kIgnoreRaycastLayer);
    bool hit = false;
    float best = 0;
    const eng::Collider* bestCollider = nullptr;
    for (const eng::Vec2& o : offsets) {
        eng::Vec3 origin = t.transformPoint({top.x + o.x, top.y + 0.3f, top.z + o.y});
        if (auto r = physics.raycast(origin, eng::Vec3::down(), 30.0f, mask)) {
            float y = t.inverseTransformPoint(r->point).y;
            if (!hit || y > best) {
                hit = true;
                best = y;
                bestCollider = r->collider;
            }
        }
    }
    if (!hit) {
        // The mark limits the loss to one cube per unit travelled, rather than one per fixed step.
        AddFallDownDist(1);
        if (auto* trig = lstCube.back()->gameObject().getComponent<LegCubeTrigger>()) trig->CreateDeadCube(1.5f);
        ChangeCubes(-1, true, true);
        GameTool::Vibrate(1);
        return;
    }
    floorY = best;
    const std::string& tag = bestCollider->gameObject().tag();
    const bool liquid = tag == RunnerTags::WATER || tag == RunnerTags::MAGMA;
    const float lift = liquid ? m.WATER_HIGH_DEC : m.CUBE_WALL_HIGH_DEC;
    if (floorY > 0) floorY += lift;
    const float gap = lstCube.back()->localPosition().y - floorY;
    // Settles the stack when it hangs 0.05 or more above the floor, or when the floor has risen by
    // less than lift plus one cube. With height 1 and lift 0, a floor 0.8 above the bottom raises
    // the stack, while one 2 above leaves it alone.
    if (gap >= 0.05f || (gap < 0 && gap > -(lift + m.LEG_CUBE_HIGH))) FormatCube(true);
    if (liquid) {
        AddFallDownDist(1);
        if (auto* trig = lstCube.back()->gameObject().getComponent<LegCubeTrigger>()) trig->CreateWaterDeadCube();
        // No layout here: the stack keeps its height, and a later probe finds the gap under the
        // new bottom cube and lowers it.
        ChangeCubes(-1, false, true);
        GameTool::Vibrate(1);
    }
}
