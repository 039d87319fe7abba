/*
 * Collects a snapshot of the run as JSON, reading the manager, the shared model and the player
 * without changing them. The manager is required, and the player is optional.
 */
#include "runner/RunnerSummary.h"

#include <cmath>

#include "mart/GameTool.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "state/ParkourModel.h"

nlohmann::ordered_json runnerSummary() {
    ParkourManager* manager = ParkourManager::inst();
    if (!manager) return nullptr;
    const ParkourModel& model = ParkourModel::inst();
    nlohmann::ordered_json j;
    j["mapId"] = manager->BuiltMapId();
    j["showMapId"] = model.showMapId();
    j["nextMapId"] = model.curMapId();
    j["state"] = RunStateName(manager->State());
    j["endRoadMode"] = EndRoadModeName(manager->GetMapEndRoadMode());
    // Without a player the keys "legs", "distance" and "speed" are absent, so a reader must not
    // count on them.
    if (PlayerControl* p = PlayerControl::inst()) {
        j["legs"] = {{"left", p->GetLeftCubeCnt()}, {"right", p->GetRightCubeCnt()}};
        // Rounds to two decimals: 12.346 becomes 1234.6, then 1235, then 12.35.
        j["distance"] = std::round(p->DistanceFromBegin() * 100.0f) / 100.0f;
        j["speed"] = std::round(p->GetSpeed() * 100.0f) / 100.0f;
    }
    j["roadIdx"] = manager->GetCurRoadIdx();
    j["deaths"] = manager->lstDeadPos;
    nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
    int boxes = 0;
    for (const MartItemInfo& r : manager->lastRewards) {
        rewards.push_back({{"item", GameTool::ItemIdToTag(r.itemId)}, {"boxes", r.cnt}});
        boxes += r.cnt;
    }
    j["rewards"] = rewards;
    j["rewardBoxes"] = boxes;
    return j;
}
