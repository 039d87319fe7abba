#pragma once
// The runner scene's templates: leg cubes, dead cubes, the player, the maps (map id N is entry
// N - 1), the count digits and the sprint road's walls. Nothing is reused: every request makes a
// fresh object. `inst()` is the pool of the current scene; it reads as none once that pool is gone.
#include <vector>

#include "foundation/singleton_mono_base.h"
#include "platform/core/component_registry.h"  // eng::Prefab

class ResourcePool : public SingletonMonoBase<ResourcePool> {
public:
    eng::Prefab playerCube;
    eng::Prefab deadCube;
    eng::Prefab player;
    std::vector<eng::Prefab> lstMap;
    std::vector<eng::Prefab> lstNum;  // digits 0 to 9
    std::vector<eng::Prefab> lstEndRoadWall;
};
