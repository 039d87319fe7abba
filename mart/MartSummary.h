#pragma once
// The supermarket's state for the headless run's summary: the player's position and hand, the stock
// of every registered stand, table and box shelf, the checkout's money pile, every employee and
// porter (template index, work state, target building, position, hand) and the heads-up display's
// shown texts. Null outside "Idle".
#include <nlohmann/json.hpp>

nlohmann::ordered_json martSummary();
// The heads-up display as shown: its balances and which buttons show; null while it is not open.
nlohmann::ordered_json hudSummary();
