/*
 * Moves boxes from the truck to the shelves while a behaviour tree does the walking. Init fills in
 * the tree's variables and switches it on; trigger contacts then start the transfers, and only
 * while the porter stands. A carried box exists twice, as an object in the arms package and as an
 * entry in lstItemInfo, so loading, delivering, clearing and restoring must change both together.
 * A transfer that gets past its first checks ends by having the scene manager save the porters'
 * boxes.
 */
#include "mart/MartPorter.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/qel_tags.h"
#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "mart/MartSceneManager.h"
#include "mart/MartTruck.h"
#include "mart/ShelfControl.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"
#include "state/MartModel.h"

namespace {

// Breaks ties in LoadFromTruck: its stable sort keeps this order among goods whose shelves hold
// equally many boxes. A good missing here is never loaded.
constexpr std::array<MartItem, 9> kGoodsOrder = {MartItem::TOMATO,  MartItem::EGG,    MartItem::STEAK,
                                                 MartItem::ORANGE,  MartItem::FLOUR,  MartItem::CHICKEN,
                                                 MartItem::LETTUCE, MartItem::MILK,   MartItem::SPAGHETTI};

// A box shelf the porters may load for: unlocked, with a box limit, present.
ShelfControl* loadableShelf(MartItem good) {
    // A box count of -1 marks a shelf that takes no boxes. Callers must still test the result, as
    // the shelf may not be in the scene.
    MartModel& model = MartModel::inst();
    const MartBuilding id = GameTool::GetShelfBuildingIdByItem(good);
    if (id == MartBuilding::NONE || !model.HasBuildingUnlock(id) || model.GetUpShelfBoxCount(id) == -1) return nullptr;
    return ShelfControl::GetShelfControl(id);
}

}  // namespace

double MartPorter::Now() const { return world().time().realtimeSinceStartup(); }

void MartPorter::onCreate() {
    GameCharacter::onCreate();
    _righAI = eng::Handle<eng::PathFollower>(getComponent<eng::PathFollower>());
    _behaviorTree = eng::Handle<eng::BehaviourTree>(getComponent<eng::BehaviourTree>());
    charType = MartCharacterType::PORTER;
    speed = MartModel::inst().GetCurUpSpeed(speedUpgradeType);
    if (eng::PathFollower* f = _righAI.get()) f->maxSpeed = speed;
    lstItemInfo.clear();
}

void MartPorter::onStart() {
    GameCharacter::onStart();
    pushTakeTime = 0;
}

void MartPorter::onDestroy() {
    TimeManager::Remove(TimerTarget(this));
    GameCharacter::onDestroy();
}

void MartPorter::onUpdate() {
    if (!_inited) return;
    OnMoving();
    UpdateAnimation();
}

MartBuilding MartPorter::HomeBuilding() const {
    return porterIndex == 1 ? MartBuilding::AREA_BORN_PORTER2 : MartBuilding::AREA_BORN_PORTER;
}

void MartPorter::Init() {
    ShowPackage(false);
    // Set before the tree is looked up, so a porter without one still animates and still serves an
    // area it stands in.
    _inited = true;
    eng::BehaviourTree* tree = behaviorTree();
    if (!tree) {
        eng::Log::warning(gameObject().name() + ": a porter without its behaviour tree stays where it is");
        return;
    }
    // The variables go in before the tree is enabled, so its first run already finds them. Without
    // a truck, truckArea becomes an empty handle.
    tree->setVariable("moveSpeed", speed);
    MartTruck* truck = MartTruck::inst.get();
    eng::Transform* area = truck ? truck->truckWaitArea.get() : nullptr;
    tree->setVariable("truckArea", area ? area->gameObject().handle() : eng::Handle<eng::GameObject>());
    if (tree->hasVariable("homeBuild")) tree->setVariable("homeBuild", static_cast<int>(HomeBuilding()));
    tree->setEnabled(true);
}

void MartPorter::OnMoving() { UpdateMovingOn(_righAI.get()); }

void MartPorter::SetSpeed(float newSpeed) { SetSpeedOn(newSpeed, _righAI.get(), behaviorTree()); }

void MartPorter::RefreshSpeed() { SetSpeed(MartModel::inst().GetCurUpSpeed(speedUpgradeType)); }

int MartPorter::GetHandStackMax() { return MartModel::inst().GetCurUpCarry(carryUpgradeType); }

// Expects empty arms, since only the list is cleared, and must not be given this porter's own
// GetHandItems() list, which that clear would empty. An entry is added only once its box is in:
// with five saved and room for three, three entries remain.
void MartPorter::RecoverHandPackage(const std::vector<BoxItemInfo>& items) {
    lstItemInfo.clear();
    IPackage* arms = package.get();
    for (const BoxItemInfo& info : items) {
        eng::Transform* box = GameTool::CreateBoxObjectByItemId(static_cast<MartItem>(info.id));
        if (!box) continue;  // logged by GameTool
        if (!arms || arms->Push(box, PushStyle::NONE, 0) < 0) {
            world().destroy(&box->gameObject());
            eng::Log::warning(gameObject().name() + ": the arms hold fewer boxes than were saved");
            break;
        }
        lstItemInfo.push_back({info.id, 1});
    }
}

// Walks from the back so that erasing leaves the indices still to visit unchanged. Saving the
// shortened list is left to the caller.
void MartPorter::ClearItem(MartItem itemId) {
    const std::string tag = GameTool::ItemIdToBoxTag(itemId);
    IPackage* arms = package.get();
    for (auto i = lstItemInfo.size(); i-- > 0;) {
        if (lstItemInfo[i].id != static_cast<int>(itemId)) continue;
        lstItemInfo.erase(lstItemInfo.begin() + static_cast<std::ptrdiff_t>(i));
        if (eng::Transform* box = arms ? arms->PopBack(tag) : nullptr) world().destroy(&box->gameObject());
    }
}

int MartPorter::BoxCnt(std::string_view boxTag) {
    IPackage* arms = package.get();
    return arms ? arms->GetItemCnt(boxTag) : 0;
}

// Needs both signs of rest: no movement now and a path follower that is switched off. Without a
// follower the first alone decides.
bool MartPorter::Standing() const {
    eng::PathFollower* f = _righAI.get();
    return !moving && !(f && f->canMove);
}

// Boxes in arms count as already delivered, so two porters do not load for the same slot: 6 slots,
// 2 boxes on the shelf and 3 carried leave 1. The result can be negative, so callers must clamp
// it.
int MartPorter::ShelfRoom(ShelfControl& shelf) {
    GamePackageBase* boxes = shelf.salePackage.get();
    if (!boxes) return 0;
    MartSceneManager* mgr = MartSceneManager::inst();
    const int carried = mgr ? mgr->GetPortersItemCnt(shelf.itemId) : 0;
    return boxes->GetMaxCnt() - shelf.GetShelfItemBoxCnt() - carried;
}

// ---------------------------------------------------------------------------------------------

void MartPorter::onTriggerStay(eng::Collider& other) {
    if (!_inited || !other.isTrigger) return;
    eng::GameObject& area = other.gameObject();
    const std::string& tag = area.tag();
    const bool truckArea = tag == QelTags::TruckArea;
    if (!truckArea && tag != QelTags::ShelfArea) return;
    if (!FirstStayThisStep(area)) return;
    if (!Standing()) return;
    if (truckArea) {
        LoadFromTruck();
        return;
    }
    eng::Transform* parent = area.transform().parent();
    if (ShelfControl* shelf = parent ? parent->gameObject().getComponent<ShelfControl>() : nullptr) DeliverToShelf(*shelf);
}

void MartPorter::LoadFromTruck() {
    MartTruck* truck = MartTruck::inst.get();
    MartModel& model = MartModel::inst();
    const int load = model.truckBoxCnt();
    IPackage* arms = package.get();
    if (!truck || !truck->IsWaitingForUnloading() || load <= 0 || !arms) return;
    // The arms' own slots bound the carry too: a box they refuse would be lost.
    const int held = arms->GetItemCnt();
    // A porter allowed 4 boxes, with 3 arm slots and 1 box held, gets min(3, 2) = 2.
    const int free = std::min(GetHandStackMax() - held, arms->GetMaxCnt() - held);
    if (free < 1) return;
    int rest = std::min(load, free);

    std::vector<MartItem> order(kGoodsOrder.begin(), kGoodsOrder.end());
    std::stable_sort(order.begin(), order.end(), [&](MartItem a, MartItem b) {
        return model.GetShelfBoxInfoList(GameTool::GetShelfBuildingIdByItem(a)).size() <
               model.GetShelfBoxInfoList(GameTool::GetShelfBuildingIdByItem(b)).size();
    });

    std::vector<std::pair<MartItem, int>> taken;
    int k = 0;
    eng::Transform* from = truck->truckUnloadingPos.get();
    for (MartItem good : order) {
        if (rest <= 0) break;
        const int onTruck = GameTool::GetTruckMartItemCnt(good);
        if (onTruck <= 0) continue;
        ShelfControl* shelf = loadableShelf(good);
        GamePackageBase* boxes = shelf ? shelf->salePackage.get() : nullptr;
        if (!boxes || boxes->Full()) continue;
        // With 4 boxes to go, 6 of this good on the truck and shelf room for 2, n is 2, and the
        // other 2 are left for the next goods in the order.
        const int n = std::min({rest, onTruck, std::max(ShelfRoom(*shelf), 0)});
        int pushed = 0;
        for (int i = 0; i < n; ++i) {
            eng::Transform* box = GameTool::CreateBoxObjectByItemId(good);
            if (!box) break;
            if (from) box->setPosition(from->position());
            // Runs on across goods, so the whole load flies one box after another, at 0.1 s, 0.2
            // s, 0.3 s and so on.
            ++k;
            if (arms->Push(box, PushStyle::LINEAR, BOX_FLIGHT_GAP * static_cast<float>(k)) < 0) {
                world().destroy(&box->gameObject());
                break;
            }
            lstItemInfo.push_back({static_cast<int>(good), 1});
            ++pushed;
        }
        taken.emplace_back(good, pushed);
        rest -= pushed;
    }
    // The arms are saved before the truck's counts drop. If the game stopped between the two
    // saves, the boxes would be counted twice rather than lost.
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->SavePorterHandItems();
    for (const auto& [good, n] : taken)
        if (n > 0) GameTool::AddTruckItemCnt(good, -n);
    model.SaveTruckItemInfo();
}

// Moves at most one box per call, then waits ITEM_PUT_TAKE_CD. The wait starts once the first
// checks pass, even if no carried box suits the shelf.
void MartPorter::DeliverToShelf(ShelfControl& shelf) {
    const double now = Now();
    if (lstItemInfo.empty() || now < pushTakeTime) return;
    MartModel& model = MartModel::inst();
    GamePackageBase* boxes = shelf.salePackage.get();
    if (model.GetUpShelfBoxCount(shelf.buildingId) == -1 || !boxes || boxes->Full()) return;
    IPackage* arms = package.get();
    // Searches from the back because PopBack also takes the last box with that tag, which keeps
    // the list in the order of the arms.
    for (auto i = lstItemInfo.size(); i-- > 0;) {
        if (lstItemInfo[i].id != static_cast<int>(shelf.itemId)) continue;
        eng::Transform* box = arms ? arms->PopBack(GameTool::ItemIdToBoxTag(shelf.itemId)) : nullptr;
        if (box) {
            if (boxes->Push(box, PushStyle::JUMP, 0) < 0) {
                // The shelf refused the box, so it returns to the arms, and leaving the loop here
                // keeps its entry.
                arms->Push(box, PushStyle::NONE, 0);
                break;
            }
            // The box travelled empty and is filled only now, up to the shelf's present capacity.
            // The shelf is saved after the filling so that the save covers the goods too.
            GamePackageBase* inside = ShelfControl::BoxPackageOf(box);
            const int perBox = model.GetUpShelfCapacity(shelf.buildingId);
            for (int g = 0; g < perBox && inside; ++g) {
                eng::Transform* good = shelf.CreateItem();
                if (!good) break;
                if (inside->Push(good, PushStyle::NONE, 0) < 0) {
                    world().destroy(&good->gameObject());
                    break;
                }
                good->setLocalScale(eng::Vec3::one() * 0.3f);
            }
            shelf.SaveItemInfo();
        }
        // Also reached when the arms had no such box: the entry without an object is dropped.
        lstItemInfo.erase(lstItemInfo.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->SavePorterHandItems();
    pushTakeTime = now + model.ITEM_PUT_TAKE_CD;
}
