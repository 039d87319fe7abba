#include "state/StateSummary.h"

#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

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
    nlohmann::ordered_json upgrades = nlohmann::ordered_json::object();
    for (const auto& [type, info] : mart.dicUpgradeInfo)
        if (info.level > 0) upgrades[EnumName(static_cast<MartUpgradeType>(type))] = info.level;
    j["upgrades"] = std::move(upgrades);
    nlohmann::ordered_json unlocked = nlohmann::ordered_json::array();
    for (const auto& [id, inst] : mart.dicBuildingsInfo)
        if (inst.isUnlocked()) unlocked.push_back(EnumName(static_cast<MartBuilding>(id)));
    j["unlockedBuildings"] = std::move(unlocked);
    return j;
}
