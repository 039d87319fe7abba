/*
 * Binds four component types to the names and fields that scene data can set, in one guarded pass
 * over the shared ComponentRegistry.
 */
#include "platform/core/component_registry.h"
#include "platform/path/path.h"

namespace eng {

void registerPathComponents() {
    static bool done = false;
    if (done) return;
    // Set before the first add, so each type is added only once.
    done = true;
    auto& r = ComponentRegistry::instance();
    // The strings are the keys on the data side: a member can be renamed freely, while a changed
    // string no longer matches data using the old one.
    r.add<PathGrid>("PathGrid")
        .field("origin", &PathGrid::origin)
        .field("width", &PathGrid::width)
        .field("depth", &PathGrid::depth)
        .field("nodeSize", &PathGrid::nodeSize)
        .field("obstacleMask", &PathGrid::obstacleMask)
        .field("agentRadius", &PathGrid::agentRadius)
        .field("agentHeight", &PathGrid::agentHeight)
        .field("maxStep", &PathGrid::maxStep)
        .field("maxSnapDistance", &PathGrid::maxSnapDistance)
        .field("maxSearchNodes", &PathGrid::maxSearchNodes)
        .field("smoothPath", &PathGrid::smoothPath)
        .field("scanOnStart", &PathGrid::scanOnStart)
        .field("useSceneObstacles", &PathGrid::useSceneObstacles);
    // The destination is not a field, so a follower stays idle until code calls setDestination or
    // setPath.
    r.add<PathFollower>("PathFollower")
        .field("canMove", &PathFollower::canMove)
        .field("canSearch", &PathFollower::canSearch)
        .field("maxSpeed", &PathFollower::maxSpeed)
        .field("repathRate", &PathFollower::repathRate)
        .field("endReachedDistance", &PathFollower::endReachedDistance)
        .field("enableRotation", &PathFollower::enableRotation)
        .field("rotationSpeed", &PathFollower::rotationSpeed)
        .field("acceptPartialPath", &PathFollower::acceptPartialPath);
    // The key here is "acceptPartial", while the follower's is "acceptPartialPath".
    r.add<Seeker>("Seeker").field("acceptPartial", &Seeker::acceptPartial);
    r.add<PathObstacle>("PathObstacle").field("center", &PathObstacle::center).field("size", &PathObstacle::size);
}

}  // namespace eng
