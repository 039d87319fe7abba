/*
 * Registers the runner's component types under the names that scene data uses, together with the
 * fields it may set. The helper templates hold the field lists that related types share, so a base
 * field is named in one place and reaches the derived types through their own builders. The public
 * function runs the whole registration once, starting with the IK and Bezier components and the
 * message probe.
 */
#include "runner/register_runner_components.h"

#include "runner/ParkourEndRoadMsgProbe.h"

#include "foundation/follow_player.h"
#include "platform/bezier/bezier.h"
#include "platform/core/component_registry.h"
#include "platform/ik/ik.h"
#include "runner/EndRoadTrigger.h"
#include "runner/Gate.h"
#include "runner/InputControl.h"
#include "runner/LegCubeTrigger.h"
#include "runner/MoveCubeLiner.h"
#include "runner/ParkourManager.h"
#include "runner/PathRoute.h"
#include "runner/PathVoyager.h"
#include "runner/PlayerControl.h"
#include "runner/PlayerCubeControl.h"
#include "runner/ResourcePool.h"
#include "runner/RoadCilp.h"
#include "runner/VoyagerBase.h"

namespace {
// The member pointers belong to VoyagerBase while the builder is for T, so T has to derive from
// it. The quoted names are the keys in scene data: renaming one here without changing the data
// breaks the link between them.
template <class T>
void voyagerFields(eng::ComponentTypeBuilder<T> b) {
    b.field("route", &VoyagerBase::route)
        .field("forwardSpeed", &VoyagerBase::forwardSpeed)
        .field("distanceFromBegin", &VoyagerBase::distanceFromBegin)
        .field("_turnSmoothTime", &VoyagerBase::_turnSmoothTime);
}
// Adds the sideways settings on top of the shared voyager fields, so a type passed here must not
// go through voyagerFields as well.
template <class T>
void horizontalFields(eng::ComponentTypeBuilder<T> b) {
    voyagerFields(b);
    b.field("_horizontalSpeed", &HorizontalVoyager::_horizontalSpeed)
        .field("_moveThreshold", &HorizontalVoyager::_moveThreshold)
        .field("_deltaX", &HorizontalVoyager::_deltaX)
        .field("_moveSmoothTime", &HorizontalVoyager::_moveSmoothTime);
}
// Shared by the plain route and the one with normals, which keeps their common data under the same
// keys.
template <class T>
void routeFields(eng::ComponentTypeBuilder<T> b) {
    b.field("_lstKeyPos", &PathRoute::_lstKeyPos)
        .field("_lstDistanceFromBegin", &PathRoute::_lstDistanceFromBegin)
        .field("_lstClipDistanceFromBegin", &PathRoute::_lstClipDistanceFromBegin)
        .field("_totalLength", &PathRoute::_totalLength);
}
// Shared by the three path voyagers; what a derived one needs beyond this is added at its own
// registration below.
template <class T>
void pathVoyagerFields(eng::ComponentTypeBuilder<T> b) {
    b.field("_route", &PathVoyager::_route)
        .field("speed", &PathVoyager::speed)
        .field("pause", &PathVoyager::pause)
        .field("_distanceFromBegin", &PathVoyager::_distanceFromBegin)
        .field("_isLoopPath", &PathVoyager::_isLoopPath)
        .field("_markForward", &PathVoyager::_markForward);
}
}  // namespace

void registerRunnerComponents() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a later call, or one made from within the registrations
    // below, returns at once and no type is added twice.
    done = true;
    eng::registerIkComponents();
    eng::registerBezierComponents();
    registerParkourEndRoadMsgProbe();
    auto& r = eng::ComponentRegistry::instance();
    r.add<ParkourManager>("ParkourManager").field("cameraFollow", &ParkourManager::cameraFollow);
    r.add<ResourcePool>("ResourcePool")
        .field("playerCube", &ResourcePool::playerCube)
        .field("deadCube", &ResourcePool::deadCube)
        .field("player", &ResourcePool::player)
        .field("lstMap", &ResourcePool::lstMap)
        .field("lstNum", &ResourcePool::lstNum)
        .field("lstEndRoadWall", &ResourcePool::lstEndRoadWall);
    r.add<PlayerControl>("PlayerControl")
        .field("playerHolder", &PlayerControl::playerHolder)
        .field("cubesLeft", &PlayerControl::cubesLeft)
        .field("cubesRight", &PlayerControl::cubesRight)
        .field("trailL", &PlayerControl::trailL)
        .field("trailR", &PlayerControl::trailR)
        .field("playerModel", &PlayerControl::playerModel)
        .field("ikBody", &PlayerControl::ikBody)
        .field("ikLeftLeg", &PlayerControl::ikLeftLeg)
        .field("ikRightLeg", &PlayerControl::ikRightLeg)
        .field("ik", &PlayerControl::ik);
    // Registered by name alone: its leg point, cube list and floor values are not offered as scene
    // fields.
    r.add<PlayerCubeControl>("PlayerCubeControl");
    r.add<LegCubeTrigger>("LegCubeTrigger");
    r.add<Gate>("Gate").field("optValue", &Gate::optValue).field("num", &Gate::num);
    r.add<InputControl>("InputControl").field("bUseMouse", &InputControl::bUseMouse);
    r.add<EndRoadTrigger>("EndRoadTrigger").field("endRoadMode", &EndRoadTrigger::endRoadMode);
    r.add<OpenChestTrigger>("OpenChestTrigger").field("chest", &OpenChestTrigger::chest);
    r.add<MoveCubeLiner>("MoveCubeLiner")
        .field("dir", &MoveCubeLiner::dir)
        .field("speed", &MoveCubeLiner::speed)
        .field("rangeAxis", &MoveCubeLiner::rangeAxis)
        .field("rangeMin", &MoveCubeLiner::rangeMin)
        .field("rangeMax", &MoveCubeLiner::rangeMax)
        .field("back", &MoveCubeLiner::back);
    r.add<MaterialPropertyBlockSetting>("MaterialPropertyBlockSetting")
        .field("offset", &MaterialPropertyBlockSetting::offset)
        .field("color", &MaterialPropertyBlockSetting::color);
    r.add<CubeWallEditor>("CubeWallEditor").field("cubeCnts", &CubeWallEditor::cubeCnts);
    r.add<HpCubesEditor>("HpCubesEditor").field("cubeCnts", &HpCubesEditor::cubeCnts);
    routeFields(r.add<PathRoute>("PathRoute"));
    // The type's own field is chained first, and the builder that comes back is handed to the
    // helper for the common ones. The same pattern serves NormalVoyager and ChainVoyager.
    routeFields(r.add<NormalRoute>("NormalRoute").field("_lstNormal", &NormalRoute::_lstNormal));
    // The current route sample and the turn velocity are left out because they are working state
    // that stepping rebuilds or updates.
    voyagerFields(r.add<VoyagerBase>("VoyagerBase"));
    horizontalFields(r.add<HorizontalVoyager>("HorizontalVoyager"));
    // Needs no field of its own: _lastPosition is overwritten at the start of its step.
    horizontalFields(r.add<TurningVoyager>("TurningVoyager"));
    pathVoyagerFields(r.add<PathVoyager>("PathVoyager"));
    pathVoyagerFields(r.add<NormalVoyager>("NormalVoyager").field("_offsetLocalPos", &NormalVoyager::_offsetLocalPos));
    pathVoyagerFields(r.add<ChainVoyager>("ChainVoyager")
                          .field("_lstBodyObj", &ChainVoyager::_lstBodyObj)
                          .field("_lstBodyItv", &ChainVoyager::_lstBodyItv)
                          .field("_offsetPos", &ChainVoyager::_offsetPos));
    // No fields here either: Init fills the entrance and exit lists from the children, and
    // InitPath finds or creates the path.
    r.add<RoadCilp>("RoadCilp");
}
