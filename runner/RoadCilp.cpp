/*
 * Joins road clips end to end and shapes the Bezier path that belongs to a clip. Init gathers the
 * entrance and exit children by name, and both splicing and path building read those lists, so it
 * has to run before them. Splicing turns and moves the whole clip until one entrance sits on the
 * target, while InitPath prepares the path holder that SetPathCreator and the flattening calls
 * then edit.
 */
#include "runner/RoadCilp.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace {
// fmod keeps the sign of its input, so a negative remainder gets one more turn: -90 becomes 270,
// while 720 becomes 0.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
}  // namespace

void RoadCilp::Init() {
    _lstEntrance.clear();
    _lstExit.clear();
    eng::Log::info("获取到" + std::to_string(transform().childCount()) + "个子物体");
    for (eng::Transform* c : transform().children()) {
        if (c->gameObject().name() == IN) _lstEntrance.emplace_back(c);
        else if (c->gameObject().name() == OUT) _lstExit.emplace_back(c);
    }
}

eng::Transform* RoadCilp::GetExit(int exitIndex) const {
    if (exitIndex < 0 || exitIndex >= exitCount()) {
        eng::Log::error("超出出口列表长度");
        return nullptr;
    }
    return _lstExit[static_cast<std::size_t>(exitIndex)].get();
}

void RoadCilp::Splicing(eng::Transform& target, int entranceIndex) {
    if (entranceIndex < 0 || entranceIndex >= static_cast<int>(_lstEntrance.size())) return;
    if (eng::Transform* entrance = _lstEntrance[static_cast<std::size_t>(entranceIndex)].get()) AlignChild2(transform(), *entrance, target);
}

void RoadCilp::AlignChild2(eng::Transform& root, eng::Transform& child, eng::Transform& target) {
    eng::Vec3 t = target.eulerAngles(), c = child.localEulerAngles();
    root.setEulerAngles({Wrap360(t.x) - Wrap360(c.x), Wrap360(t.y) - Wrap360(c.y), Wrap360(t.z) - Wrap360(c.z)});
    // The move comes after the turn because turning the root carries the child along; the offset
    // is measured from where the child has ended up.
    root.setPosition(root.position() + (target.position() - child.position()));
}

void RoadCilp::InitPath() {
    if (_pathIsInit) return;
    _pathIsInit = true;
    eng::Transform* path = transform().find(PATH);
    if (!path) path = &world().createObject(PATH, &transform())->transform();
    // With an identity local transform the path shares the clip's space, so local positions of
    // entrances and exits can serve as anchors unchanged.
    path->setLocalPosition({});
    path->setLocalRotation(eng::Quat::identity());
    path->setLocalScale(eng::Vec3::one());
    eng::PathCreator* creator = path->gameObject().getComponent<eng::PathCreator>();
    if (!creator) creator = path->gameObject().addComponent<eng::PathCreator>();
    mainPath = eng::Handle<eng::PathCreator>(creator);
}

void RoadCilp::SetPathCreator() {
    eng::PathCreator* creator = mainPath.get();
    if (!creator || _lstEntrance.empty() || _lstExit.empty()) return;
    eng::Vec3 a = _lstEntrance.front() ? _lstEntrance.front()->localPosition() : eng::Vec3{};
    eng::Vec3 b = _lstExit.front() ? _lstExit.front()->localPosition() : eng::Vec3{};
    // A path that is already valid keeps its shape apart from the two anchors set below.
    if (!creator->path.valid()) creator->path = eng::BezierPath(a, b);
    BezierPathExtend::SetAchorPoint(creator->path, 0, a);
    BezierPathExtend::SetAchorPoint(creator->path, 1, b);
}

namespace {
// Gives all points the first point's coordinate on one axis (0 is x, 1 is y, 2 is z).
void Flatten(eng::PathCreator* creator, int axis) {
    if (!creator || creator->path.numPoints() == 0) return;
    const float v = creator->path.point(0)[axis];
    for (int i = 0; i < creator->path.numPoints(); ++i) {
        eng::Vec3 p = creator->path.point(i);
        p[axis] = v;
        creator->path.setPoint(i, p);
    }
}
}  // namespace

void RoadCilp::SetPathPointX() { Flatten(mainPath.get(), 0); }
void RoadCilp::SetPathPointY() { Flatten(mainPath.get(), 1); }
void RoadCilp::SetPathPointZ() { Flatten(mainPath.get(), 2); }

void BezierPathExtend::SetAchorPoint(eng::BezierPath& path, int anchorIndex, eng::Vec3 value) {
    if (anchorIndex >= 0 && anchorIndex < path.numAnchors()) path.setAnchor(anchorIndex, value);
}
