#pragma once
// The services' part of the headless summary: consent, the start-up steps in order, adverts.
#include <nlohmann/json.hpp>

nlohmann::ordered_json servicesSummary();
