/*
 * Keeps the goods shown in a building's containers in step with the saved game. Components
 * register by building id in onCreate, and InitAllShelfControl then refills each one from
 * MartModel; where a container refuses stock, the saved record is cut down to what fits. Later
 * changes go the other way: the containers are altered first and SaveItemInfo rebuilds the record
 * from them. Unlock and upgrade events drive filling a stand and swapping a box shelf's model, the
 * latter in two halves joined by a tween callback.
 */
#include "mart/ShelfControl.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "foundation/msg_type.h"
#include "foundation/qel_transform_ext.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/math/math.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"

// Shared by all instances and holding handles, so an entry can outlive its component; readers
// check the handle before use.
std::map<MartBuilding, eng::Handle<ShelfControl>> ShelfControl::shelfCtrls;

namespace {

// Used once for the shrink and once for the grow, so a full swap lasts 0.6 s.
constexpr float kSwapTime = 0.3f;

int idOf(MartBuilding b) { return static_cast<int>(b); }

bool isStand(int id) { return id >= 201 && id <= 218; }
bool isBoxShelfId(int id) { return id >= 301 && id <= 309; }

// The stands of the conversion tables: unlocking one fills its raw-goods side.
bool isTableStand(int id) {
    // This list and the one in isFilledStand share no id and together cover 202-218. Stand 201 is
    // in neither, so unlocking it fills nothing.
    static constexpr std::array<int, 9> ids{204, 205, 206, 210, 211, 212, 214, 216, 218};
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
// The stands of the source goods after the first: unlocking one fills its selling side.
bool isFilledStand(int id) {
    static constexpr std::array<int, 8> ids{202, 203, 207, 208, 209, 213, 215, 217};
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The box-count upgrade of each box shelf.
MartBuilding shelfOfBoxCountUpgrade(int upgradeType) {
    switch (upgradeType) {
        case 37: return MartBuilding::SHELF_TOMATO;
        case 38: return MartBuilding::SHELF_EGG;
        case 39: return MartBuilding::SHELF_STEAK;
        case 40: return MartBuilding::SHELF_ORANGE;
        case 41: return MartBuilding::SHELF_FLOUR;
        case 42: return MartBuilding::SHELF_CHICKEN;
        case 49: return MartBuilding::SHELF_LETTUCE;
        case 54: return MartBuilding::SHELF_MILK;
        case 59: return MartBuilding::SHELF_SPAGHETTI;
        // NONE cannot match a registered shelf, because onCreate rejects that id; other upgrades
        // therefore fall through OnLevelUpgrade without effect.
        default: return MartBuilding::NONE;
    }
}

void destroyObject(eng::Transform* t) {
    if (t) t->world().destroy(&t->gameObject());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

ShelfControl* ShelfControl::GetShelfControl(MartBuilding id) {
    auto it = shelfCtrls.find(id);
    if (it == shelfCtrls.end()) return nullptr;
    if (ShelfControl* s = it->second.get()) return s;
    shelfCtrls.erase(it);  // its scene is gone
    return nullptr;
}

void ShelfControl::InitAllShelfControl() {
    // Walks a copy, so an Init that changes the registry cannot invalidate the iteration. The copy
    // holds handles rather than pointers, so a component destroyed by an earlier Init is skipped.
    std::vector<eng::Handle<ShelfControl>> all;
    for (auto& [id, h] : shelfCtrls) all.push_back(h);
    for (auto& h : all) {
        ShelfControl* s = h.get();
        if (!s) continue;
        try {
            s->Init();
        } catch (const std::exception& e) {
            eng::Log::error(std::string("ShelfControl.Init: ") + e.what());
        }
    }
}

ShelfControl* ShelfControl::GetProductShelfControlByItemId(MartItem item) {
    std::vector<ShelfControl*> found;
    for (auto& [id, h] : shelfCtrls) {
        ShelfControl* s = h.get();
        if (s && isStand(idOf(id)) && s->itemId == item) found.push_back(s);
    }
    if (found.empty()) return nullptr;
    // Relies on range leaving out its upper bound: with 3 matches the index must be 0, 1 or 2.
    return found[static_cast<size_t>(eng::Random::shared().range(0, static_cast<int>(found.size())))];
}

// ---------------------------------------------------------------------------------------------
// Life cycle

std::string ShelfControl::AuthoringError(const char* text) const {
    return gameObject().name() + ": " + text + " " + EnumName(buildingId);
}

void ShelfControl::onCreate() {
    if (buildingId == MartBuilding::NONE) throw std::runtime_error(AuthoringError("未指定的建筑id"));
    // GetShelfControl drops a dead entry, so an id left over from an earlier scene can be
    // registered again. Both throws come before registered_ is set, which makes onDestroy of a
    // rejected duplicate leave the registry and the events alone.
    if (ShelfControl* other = GetShelfControl(buildingId); other && other != this)
        throw std::runtime_error(AuthoringError("重复的建筑id"));
    shelfCtrls[buildingId] = eng::Handle<ShelfControl>(this);
    registered_ = true;
    if (eng::Transform* widget = transform().find("ItemCnt")) itemCntUI = widget->gameObject().handle();
    waitingCnt.assign(waitingArea.size(), 0);
    inited = false;
    MsgType::UNLOCK_BUILDING += calleeOf(this, &ShelfControl::OnUnlockBuilding);
    MsgType::LEVEL_UPGRADE += calleeOf(this, &ShelfControl::OnLevelUpgrade);
}

void ShelfControl::onDestroy() {
    eng::killTweens(*this);
    if (!registered_) return;
    MsgType::UNLOCK_BUILDING -= calleeOf(this, &ShelfControl::OnUnlockBuilding);
    MsgType::LEVEL_UPGRADE -= calleeOf(this, &ShelfControl::OnLevelUpgrade);
    auto it = shelfCtrls.find(buildingId);
    // Erases the entry when it is this component's or already dead. An entry that points to
    // another live component stays.
    if (it != shelfCtrls.end() && (it->second.get() == this || !it->second)) shelfCtrls.erase(it);
    registered_ = false;
}

bool ShelfControl::IsBoxShelf() const { return isBoxShelfId(idOf(buildingId)); }

int ShelfControl::CurrentBoxLimit() const { return MartModel::inst().GetUpShelfBoxCount(buildingId); }

GamePackageBase* ShelfControl::BoxPackageOf(eng::Transform* box) {
    if (!box) return nullptr;
    if (GamePackageBase* p = MartLaterSteps::BoxControlPackage(*box)) return p;
    return box->gameObject().getComponentInChildren<GamePackageBase>(true);
}

// ---------------------------------------------------------------------------------------------
// Start of the scene

void ShelfControl::ShowShelfModel(int boxCount) {
    // The choice has to be complete before the second loop, which compares every model with it.
    // When no entry has this box count, the shelf and container from the scene data stay in use.
    for (auto& m : lstShelfBoxes)
        if (m.boxCount == boxCount) {
            saleShelf = m.shelf;
            salePackage = m.boxes;
            break;
        }
    for (auto& m : lstShelfBoxes) {
        if (eng::GameObject* shelf = m.shelf.get()) shelf->setActive(shelf == saleShelf.get());
        // The -1 model has no container of its own to show or hide. When it is the chosen one,
        // salePackage is empty, so the containers of all other models are hidden.
        if (m.boxCount == -1) continue;
        if (GamePackageBase* boxes = m.boxes.get()) boxes->gameObject().setActive(boxes == salePackage.get());
    }
}

void ShelfControl::Init() {
    // The model comes first: it decides salePackage, the container into which InitItemInfo puts
    // the boxes.
    if (IsBoxShelf()) ShowShelfModel(CurrentBoxLimit());
    InitItemInfo();
    inited = true;
}

// A false result makes the caller overwrite the saved count with what is in the container, so it
// is kept for real refusals. Broken data or a missing template returns true instead, which
// preserves the save. With 10 saved goods and 6 slots, six are pushed, the pass with i = 6 finds
// the container full, and the caller then saves 6.
bool ShelfControl::FillPackage(GamePackageBase* package, MartItem good, int count, float scale) {
    if (count <= 0) return true;
    if (!package) {
        eng::Log::error(AuthoringError("has stock to restore but no container for it:"));
        return true;  // nothing was refused; the saved count stays as it is
    }
    if (package->GetMaxCnt() <= 0) {
        // A container without slots is broken data, not a smaller stand: the saved count stays.
        eng::Log::error(AuthoringError("has stock to restore but its container has no slots:"));
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (package->Full()) {
            eng::Log::warning(AuthoringError("container full while restoring stock, kept") + ": " +
                              std::to_string(i) + " of " + std::to_string(count));
            return false;
        }
        eng::Transform* item = GameTool::CreateItemObject(good);
        if (!item) return true;  // no template (logged); the saved count stays
        if (package->Push(item, PushStyle::NONE, 0.0f) < 0) {
            destroyObject(item);
            return false;
        }
        // A negative scale, the default, leaves the item's scale untouched.
        if (scale >= 0) item->setLocalScale({scale, scale, scale});
    }
    return true;
}

void ShelfControl::InitItemInfo() {
    MartModel& model = MartModel::inst();
    const int id = idOf(buildingId);
    if (id == 0) throw std::runtime_error(AuthoringError("未指定的建筑id"));
    // The checkout counter is a valid id without stock to restore, so it leaves before the throw
    // at the end.
    if (id == idOf(MartBuilding::CHECKOUT_COUNTER)) return;

    if (isStand(id)) {
        const MartBuildingInst rec = model.GetMartBuildingInst(buildingId);
        bool fitted = FillPackage(salePackage.get(), itemId, rec.cnt0);
        // The call stands to the left of && on purpose. The other way round, a failed selling side
        // would skip the raw goods, and the save below would then record that side as empty.
        if (matPackage) fitted = FillPackage(matPackage.get(), matItemId, rec.cnt1) && fitted;
        // What could not be shown is not kept as if it were: the record follows the stand.
        if (!fitted) SaveItemInfo();
        return;
    }

    if (isBoxShelfId(id)) {
        // A locked shelf, or one without a box limit, shows no boxes, so its saved list is neither
        // read nor changed here.
        if (!model.HasBuildingUnlock(buildingId) || CurrentBoxLimit() == -1) return;
        GamePackageBase* shelf = salePackage.get();
        const std::vector<BoxItemInfo> boxes = model.GetShelfBoxInfoList(buildingId);
        bool fitted = true;
        if (!boxes.empty() && !shelf) {
            eng::Log::error(AuthoringError("has saved boxes but no box container:"));
        } else {
            for (const BoxItemInfo& info : boxes) {
                // With 4 saved boxes and a container for 3, three are restored and the fourth pass
                // stops here. The save after the loop then cuts the list to three.
                if (shelf->Full()) {
                    fitted = false;
                    eng::Log::warning(AuthoringError("box container full while restoring boxes:"));
                    break;
                }
                eng::Transform* box = GameTool::CreateBoxObjectByItemId(itemId);
                if (!box) break;  // no template (logged); the saved list stays
                if (shelf->Push(box, PushStyle::NONE, 0.0f) < 0) {
                    destroyObject(box);
                    fitted = false;
                    break;
                }
                GamePackageBase* inside = BoxPackageOf(box);
                if (info.cnt > 0 && !inside) {
                    eng::Log::error(AuthoringError("box template has no container for its goods:"));
                    // The box stays on the shelf without goods. Since fitted is not cleared, this
                    // case alone does not overwrite the saved count.
                    continue;
                }
                // The goods are shrunk to 0.3 inside a box. A null container gets here only with a
                // count of 0 or less, which FillPackage returns on before using it. As with the
                // stand above, the call comes before && so that it runs for every box.
                fitted = FillPackage(inside, itemId, info.cnt, 0.3f) && fitted;
            }
        }
        if (!fitted) SaveItemInfo();  // also refreshes the widget
        else UpdateShelfItemCnt();
        return;
    }

    throw std::runtime_error(AuthoringError("信息初始化，未处理的建筑id"));
}

// ---------------------------------------------------------------------------------------------
// Goods and boxes

eng::Transform* ShelfControl::CreateItem() {
    eng::Transform* item = GameTool::CreateItemObject(itemId);
    if (item && itemPos) QelTransformExt::SyncGlobal(*item, *itemPos);
    return item;
}

// The box is returned even when it is filled short: with a capacity of 12 and 8 slots inside,
// eight goods go in and the ninth pass warns and stops. Only a missing box template gives null.
// Nothing is saved here, as the box is not on the shelf yet.
eng::Transform* ShelfControl::CreateShelfBox() {
    eng::Transform* box = GameTool::CreateBoxObjectByItemId(itemId);
    if (!box) return nullptr;
    GamePackageBase* inside = BoxPackageOf(box);
    const int capacity = MartModel::inst().GetUpShelfCapacity(buildingId);
    for (int i = 0; i < capacity; ++i) {
        if (!inside || inside->Full()) {
            eng::Log::warning(AuthoringError("box holds fewer goods than the shelf's capacity:"));
            break;
        }
        eng::Transform* item = CreateItem();
        if (!item) break;
        // A refused item belongs to no container, so it is destroyed here rather than left loose
        // in the scene.
        if (inside->Push(item, PushStyle::NONE, 0.0f) < 0) {
            destroyObject(item);
            break;
        }
    }
    return box;
}

eng::Transform* ShelfControl::GetLastBoxItem() {
    GamePackageBase* p = salePackage.get();
    if (!p) return nullptr;
    const auto& slots = p->GetAllItem();
    // The test comes before the decrement, so the unsigned index never wraps: 3 slots are visited
    // as 2, 1, 0, and an empty list skips the loop. Gaps between boxes are passed over.
    for (size_t i = slots.size(); i-- > 0;)
        if (eng::Transform* t = slots[i].get()) return t;
    return nullptr;
}

void ShelfControl::ClearSaleItems() {
    if (IsBoxShelf() && CurrentBoxLimit() == -1) return;
    if (GamePackageBase* p = salePackage.get()) p->Clear();
    SaveItemInfo();
}

// ---------------------------------------------------------------------------------------------
// Saving and the count widget

void ShelfControl::SaveItemInfo() {
    MartModel& model = MartModel::inst();
    if (IsBoxShelf()) {
        if (CurrentBoxLimit() == -1) {
            // Must be a reference, because clear() has to empty the model's own list. The check on
            // empty spares a save when there is nothing to remove.
            std::vector<BoxItemInfo>& list = model.GetShelfBoxInfoList(buildingId);
            if (!list.empty()) {
                list.clear();
                model.SaveShelfBoxInfo();
            }
        } else if (GamePackageBase* shelf = salePackage.get()) {
            std::vector<BoxItemInfo> list;
            for (const auto& slot : shelf->GetAllItem()) {
                eng::Transform* box = slot.get();
                // Empty slots are left out, so a position in the saved list is not a slot number.
                // Boxes in slots 0 and 2 are saved as entries 0 and 1.
                if (!box) continue;
                GamePackageBase* inside = BoxPackageOf(box);
                // A box without an inner container is still saved, with 0 goods, so the number of
                // boxes stays right.
                list.push_back({static_cast<int>(itemId), inside ? inside->GetItemCnt("") : 0});
            }
            model.SetShelfBoxInfoList(buildingId, std::move(list));
            model.SaveShelfBoxInfo();
        } else {
            // Writing an empty list here would lose the saved boxes.
            eng::Log::error(AuthoringError("has no box container; its boxes are not saved:"));
        }
        // The widget adds up the model's list and not the container, so it is refreshed after the
        // list has been replaced.
        UpdateShelfItemCnt();
        return;
    }
    MartBuildingInst& rec = model.GetMartBuildingInst(buildingId);
    // A side without a container keeps its earlier count instead of being set to 0.
    if (GamePackageBase* p = salePackage.get()) rec.cnt0 = p->GetItemCnt("");
    if (GamePackageBase* p = matPackage.get()) rec.cnt1 = p->GetItemCnt("");
    model.SaveBuildings();
}

void ShelfControl::SetItemCntVisible(bool on) {
    if (eng::GameObject* w = itemCntUI.get()) w->setActive(on);
}

void ShelfControl::UpdateShelfItemCnt() {
    eng::GameObject* widget = itemCntUI.get();
    if (!widget) return;
    if (CurrentBoxLimit() == -1) {
        SetItemCntVisible(false);
        return;
    }
    SetItemCntVisible(true);
    // Counts goods, not boxes: boxes holding 12, 12 and 5 goods show as "x29".
    long long sum = 0;
    if (IsBoxShelf())
        for (const BoxItemInfo& box : MartModel::inst().GetShelfBoxInfoList(buildingId)) sum += box.cnt;
    itemCntText = "x" + std::to_string(sum);
    MartLaterSteps::SetFloorCntText(*widget, itemCntText);
}

int ShelfControl::GetShelfItemBoxCnt() {
    if (!IsBoxShelf()) return 0;  // asking the model would file a box list under a stand's id
    return static_cast<int>(MartModel::inst().GetShelfBoxInfoList(buildingId).size());
}

// ---------------------------------------------------------------------------------------------
// Waiting customers

int ShelfControl::DeployWaitingIdx() {
    // Follows a waitingArea that changed size after onCreate. Counts of remaining spots are kept
    // and new spots start free.
    waitingCnt.resize(waitingArea.size(), 0);
    if (waitingCnt.empty()) {
        eng::Log::error(AuthoringError("has no waiting spots:"));
        return -1;
    }
    for (size_t i = 0; i < waitingCnt.size(); ++i)
        if (waitingCnt[i] == 0) {
            waitingCnt[i] = 1;
            return static_cast<int>(i);
        }
    const int pick = eng::Random::shared().range(0, static_cast<int>(waitingCnt.size()));
    ++waitingCnt[pick];
    return pick;
}

void ShelfControl::LeaveWaitingIdx(int index) {
    // Also accepts the -1 that DeployWaitingIdx returns for a building without spots, so callers
    // need not test for it.
    if (index < 0 || index >= static_cast<int>(waitingCnt.size())) return;
    // Never below empty: a spot that reads as owing a customer would never be handed out first.
    if (waitingCnt[index] > 0) --waitingCnt[index];
}

int ShelfControl::GetWaitingCustomerCnt() const {
    int sum = 0;
    for (int c : waitingCnt) sum += c;
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Events

void ShelfControl::OnUnlockBuilding(int building) {
    // The event is raised for every building, so each shelf picks out its own id.
    if (building != idOf(buildingId)) return;
    // A newly unlocked box shelf is given no boxes here; only its count widget is brought up to
    // date.
    if (isBoxShelfId(building)) {
        UpdateShelfItemCnt();
        return;
    }
    const bool table = isTableStand(building);
    if (!table && !isFilledStand(building)) return;
    // A conversion stand starts with raw goods and an empty selling side, any other listed stand
    // with goods to sell. Container and good are chosen by the same flag so that they always
    // belong together.
    GamePackageBase* p = table ? matPackage.get() : salePackage.get();
    const MartItem good = table ? matItemId : itemId;
    if (!p) {
        eng::Log::error(AuthoringError("unlocked without a container to fill:"));
        return;
    }
    while (!p->Full()) {
        eng::Transform* item = GameTool::CreateItemObject(good);
        if (!item) break;  // no template (logged)
        if (p->Push(item, PushStyle::NONE, 0.0f) < 0) {
            destroyObject(item);
            break;
        }
    }
    // Runs however the loop ended, so the record holds the number that really went in.
    SaveItemInfo();
}

void ShelfControl::OnLevelUpgrade(int upgradeType) {
    if (shelfOfBoxCountUpgrade(upgradeType) == buildingId && IsBoxShelf()) OnUpgradeShelfBoxCount();
}

void ShelfControl::OnUpgradeShelfBoxCount() {
    if (!IsBoxShelf()) return;
    // A swap still under way gives way to this one; it starts from the model now in use.
    eng::killTweens(*this);
    // Read once and passed on to the callback, so both halves of the swap work with the same box
    // count.
    const int n = CurrentBoxLimit();
    eng::GameObject* oldShelf = saleShelf.get();
    GamePackageBase* oldBoxes = salePackage.get();
    eng::SequenceRef seq = eng::tweenSequence(world());
    if (oldShelf) {
        // A model still growing from the previous swap has its own tween, which would work against
        // the shrink started below.
        eng::killTweens(*oldShelf);
        seq.insert(0, eng::tweenScale(oldShelf->transform(), 0.0f, kSwapTime));
    }
    if (oldBoxes) {
        eng::killTweens(oldBoxes->gameObject());
        seq.insert(0, eng::tweenScale(oldBoxes->transform(), 0.0f, kSwapTime));
    }
    // Any of these objects can be destroyed during the 0.3 s before the callback runs. Handles
    // then read as null, where captured pointers would dangle.
    eng::Handle<ShelfControl> self(this);
    eng::Handle<eng::GameObject> shelfH = oldShelf ? oldShelf->handle() : eng::Handle<eng::GameObject>();
    eng::Handle<GamePackageBase> boxesH(oldBoxes);
    seq.insertCallback(kSwapTime, [self, shelfH, boxesH, n] {
        if (ShelfControl* s = self.get()) s->SwapShelfModel(shelfH.get(), boxesH.get(), n);
    });
    // Ties the sequence to this component, so killTweens(*this) in a later upgrade or in onDestroy
    // also cancels the pending swap.
    seq.setTarget(eng::TweenTarget(this));
}

// When no entry has box count n, or its container is missing, shelf and container stay as they
// were. Old and new are then the same objects, and the shrunken model simply grows back.
void ShelfControl::SwapShelfModel(eng::GameObject* oldShelf, GamePackageBase* oldBoxes, int n) {
    for (auto& m : lstShelfBoxes) {
        if (m.boxCount != n) continue;
        if (n != -1 && !m.boxes) {
            // Keep the model in use rather than hide the boxes with it.
            eng::Log::error(AuthoringError("shelf model without a box container for its box count:"));
            break;
        }
        saleShelf = m.shelf;
        salePackage = m.boxes;
        break;
    }
    eng::GameObject* newShelf = saleShelf.get();
    GamePackageBase* newBoxes = salePackage.get();
    if (newShelf) {
        newShelf->setActive(true);
        newShelf->transform().setLocalScale(eng::Vec3::zero());
        eng::tweenScale(newShelf->transform(), 1.0f, kSwapTime);
    }

    if (n != -1) {
        if (newBoxes) {
            newBoxes->gameObject().setActive(true);
            newBoxes->transform().setLocalScale(eng::Vec3::zero());
            eng::tweenScale(newBoxes->transform(), 1.0f, kSwapTime);
        }
        // Old and new must differ, since popping from and pushing to one container would never run
        // dry.
        if (oldBoxes && newBoxes && oldBoxes != newBoxes) {
            bool lost = false;
            // Boxes move front first, so their order is kept and the rearmost are the ones lost.
            // With 4 boxes and 3 new slots, the fourth is destroyed and the list is saved with
            // three. When all fit, the saved list still holds and no save is needed.
            while (eng::Transform* box = oldBoxes->PopFront("")) {
                if (newBoxes->Push(box, PushStyle::NONE, 0.0f) < 0) {
                    destroyObject(box);
                    lost = true;
                }
            }
            if (lost) {
                eng::Log::warning(AuthoringError("new shelf model holds fewer boxes than the old one:"));
                SaveItemInfo();
            }
        }
    } else {
        // Without a box limit the boxes have no further use. SaveItemInfo, finding the limit at
        // -1, empties the saved list and hides the widget; the same good is then cleared from
        // truck and porters, and both are saved.
        if (oldBoxes) oldBoxes->Clear();
        SaveItemInfo();
        GameTool::ClearTruckItem(itemId);
        MartModel::inst().SaveTruckItemInfo();
        MartLaterSteps::ClearPortersItem(itemId);
        MartLaterSteps::SavePorterHandItems();
    }

    // An unchanged shelf has just been set growing again and must not be hidden.
    if (oldShelf && oldShelf != newShelf) oldShelf->setActive(false);
    // When the model did not change, its box container is the one in use and stays.
    if (oldBoxes && oldBoxes != newBoxes) oldBoxes->gameObject().setActive(false);
}
