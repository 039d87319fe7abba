#pragma once
// A gear: per-page values of one property of a widget, applied when the owning panel's
// controller of that name changes page. Built from package data.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/gui/widget.h"

namespace eng::gui {

enum class GearType : std::uint8_t { Display, XY, Size, Alpha, Color, Text, Icon };

struct Widget::Gear {
    GearType type = GearType::Display;
    std::string controller;
    std::vector<std::string> pages;                        // Display: the pages it shows on
    std::map<std::string, nlohmann::ordered_json> values;  // others: page -> value
    std::optional<nlohmann::ordered_json> fallback;        // value for pages without one
};

}  // namespace eng::gui
