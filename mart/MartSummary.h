#pragma once
// The supermarket's state for the headless run's summary: the player's position and hand, the stock
// of every registered stand, table and box shelf, the checkout's money pile, and every employee and
// porter (template index, work state, target building, position, hand). Null outside "Idle".
#include <nlohmann/json.hpp>

nlohmann::ordered_json martSummary();
