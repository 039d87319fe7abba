#pragma once
// The game state at a glance, for the headless run's report.
#include <nlohmann/json.hpp>

// {"money", "diamonds", "gameMode" (name), "mapId", "showMapId", "upgrades": {type name: level > 0},
//  "unlockedBuildings": [building names]}. Reads the models as they are; changes nothing.
nlohmann::ordered_json stateSummary();
