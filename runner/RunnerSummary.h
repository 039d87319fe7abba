#pragma once
// The runner's state for the headless run's summary: the map built, the level shown, both legs'
// cube counts, the distance along the route and the road, the run's state, its deaths and the boxes
// it paid. Null outside "StanckGame".
#include <nlohmann/json.hpp>

nlohmann::ordered_json runnerSummary();
