/*
 * Converts saved preference data from older layouts, one static Update per save version. For JSON
 * keys, readJson fetches the text, the shape is checked, SavedJson parses it into typed values and
 * the result is written back under the same key. Hand lists and upgrade levels already in the new
 * layout are recognised by their shape and kept, so those conversions can be repeated. The shelf
 * conversion builds its boxes from plain counts and needs the mart model's upgrade data to size
 * them.
 */
#include "state/DataVersionUpdates.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/qel_list_extend.h"
#include "platform/json/json_record.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "state/MartModel.h"
#include "state/MartRecords.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

namespace {

// The JSON under a key; none when the key is missing (silently) or the text is not JSON (logged).
std::optional<eng::OrderedJson> readJson(const char* key) {
    auto& prefs = eng::Prefs::instance();
    if (!prefs.hasKey(key)) return std::nullopt;
    const std::string text = prefs.getString(key);
    // The limits are checked on the raw text, so text beyond them is turned away before the parser
    // builds anything from it.
    if (std::string why = eng::jsonLimitProblem(text, eng::kSavedJsonLimits); !why.empty()) {
        eng::Log::error(std::string("@DataVersionUpdate \"") + key + "\": the text " + why + "; left as it is");
        return std::nullopt;
    }
    // With exceptions switched off by the last argument, bad text comes back as a discarded value,
    // so a damaged key skips its part instead of failing the whole step.
    eng::OrderedJson json = eng::OrderedJson::parse(text, nullptr, false);
    if (json.is_discarded()) {
        eng::Log::error(std::string("@DataVersionUpdate \"") + key + "\" is not valid JSON; left as it is");
        return std::nullopt;
    }
    return json;
}

template <class Pred>
bool allOf(const eng::OrderedJson& json, Pred pred) {
    return std::all_of(json.begin(), json.end(), pred);
}

bool isInt(const eng::OrderedJson& j) { return j.is_number_integer() || j.is_number_unsigned(); }

void warnShape(const char* key, const char* expected) {
    eng::Log::warning(std::string("@DataVersionUpdate \"") + key + "\" is not " + expected + "; left as it is");
}

// Wraps the old single character's list into the first entry of a per-character list. A list whose
// entries are already lists is in the current form and stays.
template <class Elem, class IsElem>
void wrapHandList(const char* key, IsElem isElem, const char* expected) {
    // A list such as [3, 3, 5] becomes [[3, 3, 5]], the old character taking index 0.
    auto json = readJson(key);
    if (!json) return;
    if (!json->is_array()) return warnShape(key, expected);
    // An empty list would pass the test for nested lists, so it is excluded here and goes on to
    // become [[]]: one character with empty hands.
    if (!json->empty() && allOf(*json, [](const auto& e) { return e.is_array(); })) return;
    if (!allOf(*json, isElem)) return warnShape(key, expected);
    std::vector<Elem> hand;
    if (!SavedJson::Parse(json->dump(), hand, key)) return;
    SavedJson::Write(key, std::vector<std::vector<Elem>>{std::move(hand)});
}

// Ties one old count key to the good it counted, the shelf its boxes go on and the upgrades that
// give the box size and the box limit.
struct LegacyShelf {
    const char* countKey;
    MartItem item;
    MartBuilding shelf;
    MartUpgradeType capacity;
    MartUpgradeType boxCount;
};

constexpr LegacyShelf kLegacyShelves[] = {
    {"tomato_cnt", MartItem::TOMATO, MartBuilding::SHELF_TOMATO, MartUpgradeType::TOMATO_SHELF_CAPACITY,
     MartUpgradeType::TOMATO_SHELF_BOX_COUNT},
    {"egg_cnt", MartItem::EGG, MartBuilding::SHELF_EGG, MartUpgradeType::EGG_SHELF_CAPACITY,
     MartUpgradeType::EGG_SHELF_BOX_COUNT},
    {"steak_cnt", MartItem::STEAK, MartBuilding::SHELF_STEAK, MartUpgradeType::STEAK_SHELF_CAPACITY,
     MartUpgradeType::STEAK_SHELF_BOX_COUNT},
    {"orange_cnt", MartItem::ORANGE, MartBuilding::SHELF_ORANGE, MartUpgradeType::ORANGE_SHELF_CAPACITY,
     MartUpgradeType::ORANGE_SHELF_BOX_COUNT},
    {"flour_cnt", MartItem::FLOUR, MartBuilding::SHELF_FLOUR, MartUpgradeType::FLOUR_SHELF_CAPACITY,
     MartUpgradeType::FLOUR_SHELF_BOX_COUNT},
    {"chicken_cnt", MartItem::CHICKEN, MartBuilding::SHELF_CHICKEN, MartUpgradeType::CHICKEN_SHELF_CAPACITY,
     MartUpgradeType::CHICKEN_SHELF_BOX_COUNT},
};

}  // namespace

void DataVersionUpdate1::Update() {
    auto& prefs = eng::Prefs::instance();
    // The raw text is copied before the guide list is looked at, so an unreadable guide list does
    // not hold this part back.
    if (prefs.hasKey(PrefsDef::FINISH_BUILDING_GUIDES))
        prefs.setString(PrefsDef::FINISH_UNLOCK_BUILDING_GUIDES, prefs.getString(PrefsDef::FINISH_BUILDING_GUIDES));

    auto json = readJson(PrefsDef::FINISH_GUIDES);
    if (!json) return;
    if (!json->is_array() || !allOf(*json, isInt)) return warnShape(PrefsDef::FINISH_GUIDES, "a list of guide ids");
    std::vector<int> finished;
    if (!SavedJson::Parse(json->dump(), finished, PrefsDef::FINISH_GUIDES)) return;
    // A list holding 6 gains 7, 8 and 110; one without 6 is written back with the same ids.
    if (std::find(finished.begin(), finished.end(), GUIDE_PUSH_TOMATO) != finished.end()) {
        QelListExtend::AddSole(finished, GUIDE_CHECKOUT_AGAIN);
        QelListExtend::AddSole(finished, GUIDE_GO_PARKOUR);
        QelListExtend::AddSole(finished, GUIDE_NEWBIE_FINISH);
    }
    SavedJson::Write(PrefsDef::FINISH_GUIDES, finished);
}

void DataVersionUpdate2::Update() {
    // Boxes are cut at the first level's capacity and box limit: every later level allows at least
    // as much, so the result is valid whatever the upgrade records say.
    MartModel& model = MartModel::inst();
    // Migration runs ahead of the model loads, so the capacities asked for below need this load
    // first.
    model.LoadUpgradeData();
    auto& prefs = eng::Prefs::instance();
    const bool anyLegacy = std::any_of(std::begin(kLegacyShelves), std::end(kLegacyShelves),
                                       [&](const LegacyShelf& l) { return prefs.hasKey(l.countKey); });
    std::map<int, std::vector<BoxItemInfo>> shelves;
    for (const auto& legacy : kLegacyShelves) {
        int count = prefs.getInt(legacy.countKey, 0);
        if (count <= 0) continue;
        // The floor of 1 keeps goods moving: a capacity of 0 would fill the shelf with empty boxes
        // and drop the whole count.
        const int capacity = std::max(1, model.GetUpShelfCapacity(legacy.capacity, 0));
        const int boxLimit = std::max(1, model.GetUpShelfBoxCount(legacy.boxCount, 0));
        auto& boxes = shelves[static_cast<int>(legacy.shelf)];
        // For 25 goods, a capacity of 10 and a limit of 2, this makes two boxes of 10 and leaves 5
        // over.
        while (count > 0 && static_cast<int>(boxes.size()) < boxLimit) {
            const int inBox = std::min(count, capacity);
            boxes.push_back(BoxItemInfo{static_cast<int>(legacy.item), inBox});
            count -= inBox;
        }
        if (count > 0)
            eng::Log::warning(std::string("@DataVersionUpdate2 ") + legacy.countKey + ": " + std::to_string(count) +
                              " goods did not fit on the shelf and were dropped");
    }
    // Without any old count there is nothing to bring over, and boxes saved in the current form stay.
    if (anyLegacy || !prefs.hasKey(PrefsDef::SHELF_BOX_INFO)) SavedJson::Write(PrefsDef::SHELF_BOX_INFO, shelves);

    wrapHandList<int>(PrefsDef::EMPLOYEE_HAND_ITEMS, isInt, "a list of goods");
    wrapHandList<BoxItemInfo>(PrefsDef::PORTER_HAND_ITEMS, [](const auto& e) { return e.is_object(); },
                              "a list of boxes");
}

void DataVersionUpdate3::Update() {
    auto json = readJson(PrefsDef::UPGRADE_INFO);
    if (!json) return;
    if (!json->is_object()) return warnShape(PrefsDef::UPGRADE_INFO, "a map of upgrade levels");
    // Already records (a save that lost its version): nothing to convert.
    if (!json->empty() && allOf(*json, [](const auto& v) { return v.is_object(); })) return;
    // A mix of numbers and records fails both tests and is left alone; an empty map passes this
    // one and is written back empty.
    if (!allOf(*json, isInt)) return warnShape(PrefsDef::UPGRADE_INFO, "a map of int levels");
    std::map<int, int> levels;
    if (!SavedJson::Parse(json->dump(), levels, PrefsDef::UPGRADE_INFO)) return;
    std::map<int, MartUpgradeInfo> infos;
    // A saved level of 3 under type 2 becomes the record MartUpgradeInfo(3, 0) under 2.
    for (const auto& [type, level] : levels) infos[type] = MartUpgradeInfo(level, 0);
    SavedJson::Write(PrefsDef::UPGRADE_INFO, infos);
}
