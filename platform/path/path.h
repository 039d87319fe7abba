#pragma once
// Grid path finding in one include, and the registration of its components for scene data.
#include "platform/path/grid_graph.h"
#include "platform/path/path_follower.h"
#include "platform/path/path_grid.h"
#include "platform/path/path_obstacle.h"
#include "platform/path/path_system.h"
#include "platform/path/path_types.h"
#include "platform/path/seeker.h"

namespace eng {

// Registers "PathGrid", "PathFollower", "Seeker" and "PathObstacle". Safe to call more than once.
void registerPathComponents();

}  // namespace eng
