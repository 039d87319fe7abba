/*
 * Copies values from the shop, runner and common models into one ordered JSON object, whose
 * members keep the order in which they are assigned. Upgrades at level 0, locked buildings and
 * truck entries with 0 boxes are left out.
 */
#include "state/StateSummary.h"

#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"
#include "platform/prefs/prefs.h"

nlohmann::ordered_json stateSummary() {
    const MartModel& mart = MartModel::inst();
    const ParkourModel& parkour = ParkourModel::inst();
    nlohmann::ordered_json j;
    j["money"] = mart.moneyCnt();
    j["diamonds"] = mart.diamondCount();
    j["gameMode"] = EnumName(CommonModel::inst().gameMode());
    j["vibrate"] = CommonModel::inst().openVibrate();
    j["mapId"] = parkour.curMapId();
    j["showMapId"] = parkour.showMapId();
    // Starting from an explicit object makes an empty result print as {}; a default-made value
    // would print as null.
    nlohmann::ordered_json upgrades = nlohmann::ordered_json::object();
    for (const auto& [type, info] : mart.dicUpgradeInfo)
        if (info.level > 0) upgrades[EnumName(static_cast<MartUpgradeType>(type))] = info.level;
    j["upgrades"] = std::move(upgrades);
    nlohmann::ordered_json unlocked = nlohmann::ordered_json::array();
    for (const auto& [id, inst] : mart.dicBuildingsInfo)
        if (inst.isUnlocked()) unlocked.push_back(EnumName(static_cast<MartBuilding>(id)));
    j["unlockedBuildings"] = std::move(unlocked);
    nlohmann::ordered_json truck = nlohmann::ordered_json::object();
    for (const auto& [item, boxes] : mart.dicTruckItem)
        if (boxes != 0) truck[EnumName(static_cast<MartItem>(item))] = boxes;
    j["truckBoxes"] = std::move(truck);
    // Read straight from the preferences, not from a model, with 0 when the key is missing.
    j["lastRewardBoxes"] = eng::Prefs::instance().getInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT, 0);
    return j;
}
