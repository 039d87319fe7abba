/*
 * Supplies the conditions that steer a porter's behaviour tree: whether there is work, whether
 * loading at the truck is over, and which shelf to visit next. The first two share
 * anyShelfWantsTruckBoxes, so starting work and continuing to load follow the same test of shelf
 * need. Results reach the tree through the returned status and the shared variables workState and
 * targetBuild.
 */
#include "mart/PorterTasks.h"

#include "mart/GameTool.h"
#include "mart/MartEmployee.h"
#include "mart/MartPorter.h"
#include "mart/MartTruck.h"
#include "mart/ShelfControl.h"
#include "platform/bt/bt_task_registry.h"
#include "state/MartModel.h"

namespace {

using eng::TaskStatus;

// The box shelves 301..309 that take boxes of a good on the truck and have room left for them
// (boxes on the shelf and in every porter's arms counted).
bool anyShelfWantsTruckBoxes() {
    MartModel& model = MartModel::inst();
    for (int id = 301; id <= 309; ++id) {
        const MartBuilding building = static_cast<MartBuilding>(id);
        if (!model.HasBuildingUnlock(building) || model.GetUpShelfBoxCount(building) == -1) continue;
        ShelfControl* shelf = ShelfControl::GetShelfControl(building);
        GamePackageBase* boxes = shelf ? shelf->salePackage.get() : nullptr;
        if (!boxes || boxes->Full()) continue;
        if (GameTool::GetTruckMartItemCnt(shelf->itemId) <= 0) continue;
        if (MartPorter::ShelfRoom(*shelf) > 0) return true;
    }
    return false;
}

}  // namespace

TaskStatus PorterWorkContent::onTick() {
    MartPorter* self = getComponent<MartPorter>();
    // Boxes already in the arms count as work by themselves, even when the truck is empty or no
    // shelf wants more.
    if (self && !self->lstItemInfo.empty()) {
        workState = static_cast<int>(MartEmployeeWorkState::PUSH_ITEM);
        return TaskStatus::Success;
    }
    if (MartModel::inst().truckBoxCnt() > 0 && anyShelfWantsTruckBoxes()) {
        workState = static_cast<int>(MartEmployeeWorkState::PUSH_ITEM);
        return TaskStatus::Success;
    }
    workState = static_cast<int>(MartEmployeeWorkState::IDLE);
    return TaskStatus::Failure;
}

TaskStatus CheckGetTruckItemFinish::onTick() {
    MartPorter* self = getComponent<MartPorter>();
    IPackage* arms = self ? self->package.get() : nullptr;
    // A missing porter or package also ends the loading, as do full arms, the hand limit and an
    // empty truck.
    if (!arms || arms->Full() || arms->GetItemCnt() >= self->GetHandStackMax() || MartModel::inst().truckBoxCnt() <= 0)
        return TaskStatus::Success;
    return anyShelfWantsTruckBoxes() ? TaskStatus::Failure : TaskStatus::Success;
}

TaskStatus PorterSelectTargetShelf::onTick() {
    MartPorter* self = getComponent<MartPorter>();
    if (!self || self->lstItemInfo.empty()) {
        // Cleared so that the next load counts as a new target even if it goes to the same shelf
        // as before.
        targetBuild = 0;
        return TaskStatus::Failure;
    }
    const int shelf = static_cast<int>(GameTool::GetShelfBuildingIdByItem(static_cast<MartItem>(self->lstItemInfo.back().id)));
    // With target 303 and a last box for 303 the task keeps running; once the last box is one for
    // 305, the target changes and it succeeds.
    if (targetBuild.get() == shelf) return TaskStatus::Running;
    targetBuild = shelf;
    return TaskStatus::Success;
}

void registerPorterTasks() {
    // Makes repeated calls harmless: only the first one adds the tasks to the registry.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = eng::BtTaskRegistry::instance();
    r.add<PorterWorkContent>("PorterWorkContent").setting("workState", &PorterWorkContent::workState);
    r.add<CheckGetTruckItemFinish>("CheckGetTruckItemFinish");
    r.add<PorterSelectTargetShelf>("PorterSelectTargetShelf").setting("targetBuild", &PorterSelectTargetShelf::targetBuild);
}
