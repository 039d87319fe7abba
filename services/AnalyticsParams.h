#pragma once
// An analytics event's parameters: names to values in the order they were added. A value is an int,
// int64, uint32, double, float, text, or empty (null); any other kind is sent as an error entry.
#include <any>
#include <string>
#include <utility>
#include <vector>

namespace ThirdSdk {

using AnalyticsParams = std::vector<std::pair<std::string, std::any>>;

}  // namespace ThirdSdk
