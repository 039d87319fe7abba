/*
 * Maps goods to their tags, buildings, templates and upgrade types, and uses those mappings to
 * count stock, load the truck, fill shelf boxes and find upgrades to offer. Two constant tables
 * drive it: one indexed by the good's number, the other tying each source good to its buildings.
 * Saved state is read and written through MartModel, while live objects are reached through the
 * helpers in the scene namespace and through MartLaterSteps. Lookups that get a good they cannot
 * handle mostly log a warning and return an empty value, so callers have to test for that.
 */
#include "mart/GameTool.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

#include "foundation/msg_type.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneCounter.h"
#include "mart/ShelfControl.h"
#include "platform/app/application.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/SceneName.h"

namespace {

// One row per good 1..18: its tag, box tag, icon and templates.
struct GoodRow {
    MartItem item;
    const char* tag;
    const char* boxTag;  // "" for products
    const char* icon;
    MartBuilding shelf;  // NONE for products
    // These are pointers to members, not prefabs, so the table can stay constant while the
    // template is read from whichever pool is current when an object is made.
    eng::Prefab MartResourcePool::*itemTemplate;
    eng::Prefab MartResourcePool::*boxTemplate;  // null for products
};

using P = MartResourcePool;
constexpr MartBuilding kNoShelf = MartBuilding::NONE;

// Rows must stay in the numeric order of the goods without gaps, because rowOf indexes by number
// and does not compare the item field. A row out of place would hand out another good's data
// without any warning.
const std::array<GoodRow, 18> kGoods{{
    {MartItem::TOMATO, "Tomato", "BoxTomato", "ui://MartScene/tomato", MartBuilding::SHELF_TOMATO, &P::tomato, &P::boxTomato},
    {MartItem::EGG, "Egg", "BoxEgg", "ui://MartScene/egg", MartBuilding::SHELF_EGG, &P::egg, &P::boxEgg},
    {MartItem::STEAK, "Steak", "BoxSteak", "ui://MartScene/meat", MartBuilding::SHELF_STEAK, &P::steak, &P::boxSteak},
    {MartItem::CANNED_TOMATO, "CannedTomato", "", "ui://MartScene/canned_tomato", kNoShelf, &P::cannedTomato, nullptr},
    {MartItem::FRIED_EGG, "FriedEgg", "", "ui://MartScene/fried_egg", kNoShelf, &P::friedEgg, nullptr},
    {MartItem::FRIED_STEAK, "FriedSteak", "", "ui://MartScene/fried_steak", kNoShelf, &P::friedSteak, nullptr},
    {MartItem::ORANGE, "Orange", "BoxOrange", "ui://MartScene/orange", MartBuilding::SHELF_ORANGE, &P::orange, &P::boxOrange},
    {MartItem::FLOUR, "Flour", "BoxFlour", "ui://MartScene/flour", MartBuilding::SHELF_FLOUR, &P::flour, &P::boxFlour},
    {MartItem::CHICKEN, "Chicken", "BoxChicken", "ui://MartScene/chicken", MartBuilding::SHELF_CHICKEN, &P::chicken, &P::boxChicken},
    {MartItem::ORANGE_JUICE, "OrangeJuice", "", "ui://MartScene/orange_juice", kNoShelf, &P::orangeJuice, nullptr},
    {MartItem::BREAD, "Bread", "", "ui://MartScene/bread", kNoShelf, &P::bread, nullptr},
    {MartItem::FRIED_CHICKEN, "FriedChicken", "", "ui://MartScene/fried_chicken", kNoShelf, &P::friedChicken, nullptr},
    {MartItem::LETTUCE, "Lettuce", "BoxLettuce", "ui://MartScene/lettuce", MartBuilding::SHELF_LETTUCE, &P::lettuce, &P::boxLettuce},
    {MartItem::SALAD, "Salad", "", "ui://MartScene/salad", kNoShelf, &P::salad, nullptr},
    {MartItem::MILK, "Milk", "BoxMilk", "ui://MartScene/milk", MartBuilding::SHELF_MILK, &P::milk, &P::boxMilk},
    {MartItem::CAKE, "Cake", "", "ui://MartScene/cake", kNoShelf, &P::cake, nullptr},
    {MartItem::SPAGHETTI, "Spaghetti", "BoxSpaghetti", "ui://MartScene/spaghetti", MartBuilding::SHELF_SPAGHETTI, &P::spaghetti, &P::boxSpaghetti},
    {MartItem::COOKED_SPAGHETTI, "CookedSpaghetti", "", "ui://MartScene/cooked_spaghetti", kNoShelf, &P::cookedSpaghetti, nullptr},
}};

// Any number outside 1 to 18 gives null, so callers must test the result before using it. Good 7
// reads element 6, the orange row.
const GoodRow* rowOf(MartItem item) {
    const int v = static_cast<int>(item);
    if (v < 1 || v > static_cast<int>(kGoods.size())) return nullptr;
    return &kGoods[static_cast<size_t>(v - 1)];
}

// The box template alone marks a source good, so a new row must set it for goods that come in
// boxes and leave it null for products. A null row counts as not a source, which lets callers pass
// the result of rowOf straight in.
bool isSourceRow(const GoodRow* row) { return row && row->boxTemplate != nullptr; }

void logUnhandled(std::string_view what, MartItem item) { eng::Log::warning(std::string(what) + EnumName(item)); }

// The nine source goods with their buildings, in the order of the box shelves.
struct SourceGoodBuildings {
    MartItem item;
    MartBuilding stand, table, shelf, upgradeArea;
};
// The position of a row matters: perGoodType returns an index into this table, so reordering it
// would tie upgrades to the wrong buildings. GetUnlockedMartItems also lists its goods in this
// order.
const std::array<SourceGoodBuildings, 9> kSourceGoods{{
    {MartItem::TOMATO, MartBuilding::PRODUCT_TOMATO, MartBuilding::PRODUCT_CANNED_TOMATO, MartBuilding::SHELF_TOMATO, MartBuilding::AREA_UPGRADE_SHELF_TOMATO},
    {MartItem::EGG, MartBuilding::PRODUCT_EGG, MartBuilding::PRODUCT_FRIED_EGG, MartBuilding::SHELF_EGG, MartBuilding::AREA_UPGRADE_SHELF_EGG},
    {MartItem::STEAK, MartBuilding::PRODUCT_STEAK, MartBuilding::PRODUCT_FRIED_STEAK, MartBuilding::SHELF_STEAK, MartBuilding::AREA_UPGRADE_SHELF_STEAK},
    {MartItem::ORANGE, MartBuilding::PRODUCT_ORANGE, MartBuilding::PRODUCT_ORANGE_JUICE, MartBuilding::SHELF_ORANGE, MartBuilding::AREA_UPGRADE_SHELF_ORANGE},
    {MartItem::FLOUR, MartBuilding::PRODUCT_FLOUR, MartBuilding::PRODUCT_BREAD, MartBuilding::SHELF_FLOUR, MartBuilding::AREA_UPGRADE_SHELF_FLOUR},
    {MartItem::CHICKEN, MartBuilding::PRODUCT_CHICKEN, MartBuilding::PRODUCT_FRIED_CHICKEN, MartBuilding::SHELF_CHICKEN, MartBuilding::AREA_UPGRADE_SHELF_CHICKEN},
    {MartItem::LETTUCE, MartBuilding::PRODUCT_LETTUCE, MartBuilding::PRODUCT_SALAD, MartBuilding::SHELF_LETTUCE, MartBuilding::AREA_UPGRADE_SHELF_LETTUCE},
    {MartItem::MILK, MartBuilding::PRODUCT_MILK, MartBuilding::PRODUCT_CAKE, MartBuilding::SHELF_MILK, MartBuilding::AREA_UPGRADE_SHELF_MILK},
    {MartItem::SPAGHETTI, MartBuilding::PRODUCT_SPAGHETTI, MartBuilding::PRODUCT_COOKED_SPAGHETTI, MartBuilding::SHELF_SPAGHETTI, MartBuilding::AREA_UPGRADE_SHELF_SPAGHETTI},
}};

// Which source good (index into kSourceGoods) a per-good upgrade type belongs to, and its kind:
// 0 shelf capacity, 1 production price, 2 table price, 3 table speed, 4 box count. The first six
// goods are laid out by kind (12-17, 18-23, 24-29, 30-35, and 37-42 for box counts); the last
// three by good (45-49, 50-54, 55-59).
struct PerGoodType {
    int good;
    int kind;
};
// Type 27 gives good (27 - 12) % 6 = 3 and kind 15 / 6 = 2, the table price of orange. Type 52
// gives good 6 + 7 / 5 = 7 and kind 7 % 5 = 2, the table price of milk. Types outside the three
// ranges, such as 36, 43 and 44, belong to no single good and give nullopt.
std::optional<PerGoodType> perGoodType(MartUpgradeType type) {
    const int t = static_cast<int>(type);
    if (t >= 12 && t <= 35) return PerGoodType{(t - 12) % 6, (t - 12) / 6};
    if (t >= 37 && t <= 42) return PerGoodType{t - 37, 4};
    if (t >= 45 && t <= 59) return PerGoodType{6 + (t - 45) / 5, (t - 45) % 5};
    return std::nullopt;
}

constexpr int kKindShelfCapacity = 0, kKindProductionPrice = 1, kKindBoxCount = 4;

// Counts are summed in long long and cut to the int range only here, so a total that is too large
// stops at INT_MAX instead of overflowing.
int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// A new object from the current pool's template of the good.
eng::Transform* instantiateFrom(eng::Prefab MartResourcePool::*field, const char* operation, MartItem item) {
    MartResourcePool* pool = MartResourcePool::inst();
    if (!pool) {
        eng::Log::warning(std::string(operation) + " itemId " + EnumName(item) + ": no resource pool in the scene");
        return nullptr;
    }
    const eng::Prefab& prefab = pool->*field;
    if (prefab.empty()) {
        eng::Log::warning(std::string(operation) + " itemId " + EnumName(item) + ": the pool has no template for it");
        return nullptr;
    }
    // The object is created in the world the pool belongs to. A failed creation also comes back as
    // null, so callers have one failure value to test whatever the cause.
    eng::GameObject* go = pool->world().instantiate(prefab);
    return go ? &go->transform() : nullptr;
}

// What GameTool reads from the scene's buildings and characters.
namespace scene {

// Goods on a registered stand's selling side; 0 when the stand is not in the scene.
int StandItemCnt(MartBuilding stand) {
    ShelfControl* ctrl = ShelfControl::GetShelfControl(stand);
    GamePackageBase* sale = ctrl ? ctrl->salePackage.get() : nullptr;
    return sale ? sale->GetItemCnt() : 0;
}

bool IsShelfRegistered(MartBuilding building) { return ShelfControl::GetShelfControl(building) != nullptr; }

// Goods of that tag in the player's hand; 0 without a player.
int PlayerHandItemCnt(const std::string& tag) {
    if (tag.empty()) return 0;  // "" would count every item
    MartPlayer* player = MartPlayer::inst();
    IPackage* hand = player ? player->package.get() : nullptr;
    return hand ? hand->GetItemCnt(tag) : 0;
}

// Tops up every box of the shelf to `capacity` with new goods of the shelf's good, snapped, and
// saves the shelf. Returns the goods added (and the good), or -1 when the shelf is not in the scene.
int FillShelfBoxes(MartBuilding shelf, int capacity, MartItem& good) {
    ShelfControl* ctrl = ShelfControl::GetShelfControl(shelf);
    if (!ctrl) {
        eng::Log::warning("FillUpShelfBoxes: no shelf " + EnumName(shelf) + " in the scene");
        // -1 keeps a missing shelf apart from one whose boxes were already full, which returns 0.
        // The good is left as the caller set it.
        return -1;
    }
    good = ctrl->itemId;
    int added = 0;
    if (GamePackageBase* boxes = ctrl->salePackage.get()) {
        // A copy: the walk must not depend on the container's own list while goods are made.
        const std::vector<eng::Handle<eng::Transform>> slots = boxes->GetAllItem();
        for (const auto& slot : slots) {
            GamePackageBase* inBox = ShelfControl::BoxPackageOf(slot.get());
            if (!inBox) continue;
            // The count is read again on every turn, so a box with 3 goods and a capacity of 6
            // takes 3 more, and one at or above the capacity is left alone. Both breaks inside end
            // the filling of this box only; the walk goes on to the next slot.
            while (inBox->GetItemCnt() < capacity) {
                eng::Transform* item = ctrl->CreateItem();
                if (!item) break;
                if (inBox->Push(item, PushStyle::NONE) < 0) {
                    // The box holds fewer slots than the shelf's capacity: the good was refused.
                    item->world().destroy(&item->gameObject());
                    break;
                }
                ++added;
            }
        }
    }
    // The shelf is saved even when no good was added.
    ctrl->SaveItemInfo();
    return added;
}

}  // namespace scene

}  // namespace

// ---------------------------------------------------------------------------------------------
// Kinds of goods

bool GameTool::IsSourceItem(MartItem item) {
    // This asks the model's list, while the other lookups here decide by the box template in
    // kGoods. The two have to agree, or a good would count as a source in one place and not in the
    // other.
    const auto& base = MartModel::inst().lstBaseItem;
    return std::find(base.begin(), base.end(), item) != base.end();
}

// A number outside the table is not converted either, so false does not prove that the good is a
// source good.
bool GameTool::IsConvertedItem(MartItem item) {
    const GoodRow* row = rowOf(item);
    return row && !isSourceRow(row);
}

// The table building's offset from PRODUCT_BEGIN is the number of the good it makes, so the
// subtraction yields the product. Egg leads to PRODUCT_FRIED_EGG and from there to FRIED_EGG, good
// 5. A product or an unknown good has no row here and gives NONE.
MartItem GameTool::GetConvertedItem(MartItem item) {
    for (const auto& g : kSourceGoods)
        if (g.item == item) return static_cast<MartItem>(static_cast<int>(g.table) - static_cast<int>(MartBuilding::PRODUCT_BEGIN));
    return MartItem::NONE;
}

// ---------------------------------------------------------------------------------------------
// Buildings of a good

MartBuilding GameTool::GetProductBuildingIdByItem(MartItem item) {
    if (!rowOf(item)) {
        logUnhandled("GetBuildingIdByItem unhandle item: ", item);
        return MartBuilding::NONE;
    }
    // This is the reverse of the subtraction in GetConvertedItem, and both depend on the product
    // buildings following the numbering of the goods. For a product the result is the table that
    // makes it.
    return static_cast<MartBuilding>(static_cast<int>(MartBuilding::PRODUCT_BEGIN) + static_cast<int>(item));
}

MartBuilding GameTool::GetShelfBuildingIdByItem(MartItem item) {
    const GoodRow* row = rowOf(item);
    // Products have no box shelf, so they take the same path as unknown goods: a warning and NONE.
    if (!isSourceRow(row)) {
        logUnhandled("GetShelfBuildingIdByItem unhandle item: ", item);
        return MartBuilding::NONE;
    }
    return row->shelf;
}

std::vector<MartBuilding> GameTool::GetItemBuildings() {
    std::vector<MartBuilding> out;
    // The 18 product buildings come first, then the 9 shelves. Both loops rely on their enum
    // ranges having no gaps, so a value inserted inside a range would be listed as well.
    out.reserve(27);
    for (int b = static_cast<int>(MartBuilding::PRODUCT_TOMATO); b <= static_cast<int>(MartBuilding::PRODUCT_COOKED_SPAGHETTI); ++b)
        out.push_back(static_cast<MartBuilding>(b));
    for (int b = static_cast<int>(MartBuilding::SHELF_TOMATO); b <= static_cast<int>(MartBuilding::SHELF_SPAGHETTI); ++b)
        out.push_back(static_cast<MartBuilding>(b));
    return out;
}

std::vector<MartBuilding> GameTool::GetConvertTableBuildings() {
    std::vector<MartBuilding> out;
    out.reserve(kSourceGoods.size());
    for (const auto& g : kSourceGoods) out.push_back(g.table);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Names, tags and icons

std::string GameTool::ItemIdToTag(MartItem item) {
    // NONE means there is nothing to name and gives an empty tag quietly; only a number outside
    // the table is logged.
    if (item == MartItem::NONE) return {};
    const GoodRow* row = rowOf(item);
    if (!row) {
        logUnhandled("ItemIdToTag unhandle item: ", item);
        return {};
    }
    return row->tag;
}

MartItem GameTool::ItemTagToId(std::string_view tag) {
    // Only the tags of the goods themselves are compared. A box tag such as "BoxEgg" matches no
    // row and ends in the warning and NONE.
    for (const GoodRow& row : kGoods)
        if (tag == row.tag) return row.item;
    eng::Log::warning("ItemTagToId unhandle item: " + std::string(tag));
    return MartItem::NONE;
}

std::string GameTool::ItemIdToBoxTag(MartItem item) {
    const GoodRow* row = rowOf(item);
    if (!isSourceRow(row)) {
        logUnhandled("ItemIdToBoxTag unhandle item: ", item);
        return {};
    }
    return row->boxTag;
}

std::string GameTool::ItemIdToIconUrl(MartItem item) {
    const GoodRow* row = rowOf(item);
    if (!row) {
        logUnhandled("ItemIdToIconUrl unhandle item: ", item);
        return {};
    }
    return row->icon;
}

std::string GameTool::GetItemName(MartItem item) {
    switch (item) {
        case MartItem::FRIED_EGG: return MartLaterSteps::GameTextItemFriedEgg();
        case MartItem::CANNED_TOMATO: return MartLaterSteps::GameTextItemCannedTomato();
        default: return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Goods and boxes in the scene

eng::Transform* GameTool::CreateItemObject(MartItem item) {
    // Both source goods and products can be made here. Null comes back for an unknown good, a
    // missing pool or an empty template, each with a warning.
    const GoodRow* row = rowOf(item);
    if (!row) {
        logUnhandled("CreateItemObject itemId ", item);
        return nullptr;
    }
    return instantiateFrom(row->itemTemplate, "CreateItemObject", item);
}

eng::Transform* GameTool::CreateBoxObjectByItemId(MartItem item) {
    const GoodRow* row = rowOf(item);
    if (!isSourceRow(row)) {
        logUnhandled("CreateBoxObjectByItemId itemId ", item);
        return nullptr;
    }
    eng::Transform* box = instantiateFrom(row->boxTemplate, "CreateBoxObjectByItemId", item);
    // InitBoxControl takes a reference, so it may run only when a box was really made.
    if (box) MartLaterSteps::InitBoxControl(*box);
    return box;
}

// ---------------------------------------------------------------------------------------------
// Stock counts

int GameTool::GetShelfMartItemCnt(MartItem item) {
    const MartBuilding shelf = GetShelfBuildingIdByItem(item);
    // No shelf: asking the model would file an empty box list under id 0 and save it.
    if (shelf == MartBuilding::NONE) return 0;
    long long sum = 0;
    // The sum comes from the model's box records and not from live boxes, so the shelf need not be
    // in the scene.
    for (const BoxItemInfo& box : MartModel::inst().GetShelfBoxInfoList(shelf)) sum += box.cnt;
    return clampToInt(sum);
}

// Adds the goods on the stand, the truck load, the hands of the player and the employees and, for
// source goods, what the porters carry. Boxes standing on the shelf are not included;
// GetShelfMartItemCnt counts those. The sum stays in long long until the end, so no single step
// can overflow.
int GameTool::GetCanSaleItemCntInScene(MartItem item) {
    MartModel& model = MartModel::inst();
    long long cnt = 0;
    const MartBuilding stand = GetProductBuildingIdByItem(item);
    // NONE is tested first, so the model is never asked about a building that does not exist. A
    // stand that is not unlocked adds nothing.
    if (stand != MartBuilding::NONE && model.GetMartBuildingInst(stand).unlocked == 1)
        cnt += scene::StandItemCnt(stand);
    cnt += GetTruckMartItemCnt(item);
    const std::string tag = ItemIdToTag(item);
    cnt += scene::PlayerHandItemCnt(tag);
    cnt += MartLaterSteps::EmployeesHandItemCnt(tag);
    // Porters are searched by box tag, which only source goods have; for a product ItemIdToBoxTag
    // would log a warning and return an empty tag.
    if (IsSourceItem(item)) cnt += MartLaterSteps::PortersBoxCnt(ItemIdToBoxTag(item));
    return clampToInt(cnt);
}

int GameTool::GetCustomNeedItemCnt(MartItem item) { return MartLaterSteps::CustomersUnfinishedWishCnt(item); }

void GameTool::FillUpShelfBoxes(MartBuilding shelfId) {
    MartModel& model = MartModel::inst();
    // -1 is the same mark that makes AddTruckItemCnt refuse deliveries, and a shelf carrying it is
    // not filled either.
    if (model.GetUpShelfBoxCount(shelfId) == -1) return;
    const int capacity = model.GetUpShelfCapacity(shelfId);
    MartItem good = MartItem::NONE;
    const int added = scene::FillShelfBoxes(shelfId, capacity, good);
    if (added < 0) return;  // no such shelf in the scene (logged)
    // By now the boxes are filled and the shelf is saved, so without a pool only the wish count
    // misses these goods.
    if (!model.customerWishItemPoolInfo) {
        eng::Log::info("FillUpShelfBoxes: no customer wish pool yet; " + std::to_string(added) + " goods not added to it");
        return;
    }
    auto& pool = model.customerWishItemPoolInfo->dicWishItemCnt;
    // A good without an entry starts at the number added. An existing entry is left alone by
    // try_emplace and raised on the next line, so 5 stored and 12 added make 17.
    auto [it, fresh] = pool.try_emplace(static_cast<int>(good), added);
    if (!fresh) it->second = clampToInt(static_cast<long long>(it->second) + added);
    model.SaveCustomerWishItemPool();
}

// ---------------------------------------------------------------------------------------------
// Reference prices

MartItem GameTool::GetMostExpensiveUnlockItem() {
    MartModel& model = MartModel::inst();
    MartItem best = MartItem::NONE;
    std::optional<int> bestPrice;
    for (int b = static_cast<int>(MartBuilding::PRODUCT_TOMATO); b <= static_cast<int>(MartBuilding::PRODUCT_COOKED_SPAGHETTI); ++b) {
        const auto building = static_cast<MartBuilding>(b);
        if (!model.GetMartBuildingInst(building).isUnlocked()) continue;
        // Being unlocked in the model is not enough: the building must also be registered in the
        // scene. If no building passes both tests, the result is NONE.
        if (!scene::IsShelfRegistered(building)) continue;
        const auto good = static_cast<MartItem>(b - static_cast<int>(MartBuilding::PRODUCT_BEGIN));
        const int price = model.GetUpItemPrice(good);
        // The empty optional lets the first candidate in whatever its price, even 0. An equal
        // price replaces the earlier one, so of two goods at 10 the one with the higher building
        // number wins.
        if (!bestPrice || price >= *bestPrice) {
            bestPrice = price;
            best = good;
        }
    }
    return best;
}

int GameTool::GetWatchAdMoney(float factor) {
    const MartModel& model = MartModel::inst();
    const auto it = model.ITEM_VIDEO_FORMAL_PRICE.find(GetMostExpensiveUnlockItem());
    // A good without an entry in the price table counts as 3.0, so a factor of 2.5 gives 7.5, cut
    // to 7.
    const double price = it == model.ITEM_VIDEO_FORMAL_PRICE.end() ? 3.0 : static_cast<double>(it->second);
    const double money = std::trunc(price * static_cast<double>(factor));
    // Converting an infinite or NaN value to int is undefined, so these are settled before the
    // cast. NaN fails both comparisons and gives 0.
    if (!std::isfinite(money)) return money > 0 ? INT_MAX : (money < 0 ? INT_MIN : 0);
    return static_cast<int>(std::clamp(money, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The result is negative, zero or positive, for ascending order by good number. It is not a bool,
// so std::sort needs a wrapper that tests for less than zero; used directly, any nonzero result
// would mean "less".
int GameTool::SortItemInfo(const MartItemInfo& l, const MartItemInfo& r) {
    return static_cast<int>(l.itemId) - static_cast<int>(r.itemId);
}

int GameTool::SortItemInfoByCnt(const MartItemInfo& l, const MartItemInfo& r) {
    // Comparing instead of subtracting cannot overflow, however far apart the counts are. Counts 3
    // and 8 give 0 - 1 = -1.
    return (l.cnt > r.cnt) - (l.cnt < r.cnt);
}

// ---------------------------------------------------------------------------------------------
// Truck load

int GameTool::GetTruckMartItemCnt(MartItem item) {
    // NONE is answered with 0 quietly, while a product or an unknown number also gives 0 but
    // leaves a warning.
    if (item == MartItem::NONE) return 0;
    if (!isSourceRow(rowOf(item))) {
        logUnhandled("GetTruckMartItemCnt unhandled itemId: ", item);
        return 0;
    }
    return MartModel::inst().GetTruckItemCnt(item);
}

void GameTool::AddTruckItemCnt(MartItem item, int cnt) {
    if (cnt == 0) return;
    MartModel& model = MartModel::inst();
    // A shelf whose upgrade area is unlocked takes no deliveries; taking boxes away still works.
    if (cnt > 0 && model.GetUpShelfBoxCount(GetShelfBuildingIdByItem(item)) == -1) return;
    if (item == MartItem::NONE) return;
    if (!isSourceRow(rowOf(item))) {
        logUnhandled("AddTruckItemCnt unhandled itemId: ", item);
        return;
    }
    // The sum is made in long long and then held between 0 and INT_MAX, so 2 boxes loaded and a
    // change of -5 leave 0, not -3.
    const long long next = static_cast<long long>(model.GetTruckItemCnt(item)) + cnt;
    model.SetTruckItemCnt(item, next < 0 ? 0 : clampToInt(next));
    // Sent after the new count is stored, so a listener that reads the model sees the new value.
    MsgType::TRUCK_ITEM_CHANGE();
}

void GameTool::ClearTruckItem(MartItem item) {
    if (isSourceRow(rowOf(item))) MartModel::inst().SetTruckItemCnt(item, 0);
    // The message goes out even when the good was not a source good and nothing was written.
    MsgType::TRUCK_ITEM_CHANGE();
}

// Each unlocked building adds one to the weight of the source good it depends on, and total is the
// sum of the weights. With the tomato stand, the tomato table and the egg stand unlocked, tomato
// weighs 2, egg 1 and total is 3. The returned list names each good once, in the order first met;
// both output arguments are overwritten.
std::vector<MartItem> GameTool::GetUnlockedMartItems(std::map<MartItem, int>& weights, int& total) {
    weights.clear();
    total = 0;
    std::vector<MartItem> goods;
    MartModel& model = MartModel::inst();
    // The table's own order: box shelves (skipped), the stands of the source goods, the tables.
    std::vector<MartBuilding> order;
    for (const auto& g : kSourceGoods) order.push_back(g.stand);
    for (const auto& g : kSourceGoods) order.push_back(g.table);
    for (MartBuilding b : order) {
        const auto it = model.DIC_SHELF_DATA.find(b);
        if (it == model.DIC_SHELF_DATA.end() || it->second.shelfType == ShelfType::SHELF) continue;
        if (!model.GetMartBuildingInst(b).isUnlocked()) continue;
        // A convert table counts for the material it uses up, not for the product it makes, so its
        // weight falls on the same good as the material's own stand.
        const MartItem source = it->second.shelfType == ShelfType::CONVERT_TABLE ? it->second.matItemId : it->second.itemId;
        auto [w, fresh] = weights.try_emplace(source, 1);
        if (fresh) goods.push_back(source);
        else ++w->second;
        ++total;
    }
    return goods;
}

std::vector<MartItemInfo> GameTool::RandomUnlockedMartItems(int cnt) {
    std::map<MartItem, int> weights;
    int total = 0;
    const std::vector<MartItem> goods = GetUnlockedMartItems(weights, total);
    // With nothing unlocked the whole amount goes to tomato. This return also keeps the division
    // by total below from dividing by zero.
    if (goods.empty() || total <= 0) return {MartItemInfo(MartItem::TOMATO, cnt)};
    std::vector<MartItemInfo> out;
    out.reserve(goods.size());
    // With cnt 8 and weights of 2 for tomato and 1 for egg, the share is 2, so tomato gets 4 and
    // egg 2. The remaining 2 are handed out below, which brings the sum back to cnt.
    const int share = cnt / total;
    for (MartItem g : goods) out.emplace_back(g, share * weights[g]);
    // The rest goes one box at a time to a good drawn uniformly: a good sold at its stand and its
    // table is not more likely here.
    const int rest = cnt % total;
    auto& rng = eng::Random::shared();
    // The upper bound is left out of the draw, so the result is a valid index, and out has entries
    // because an empty goods list returned earlier.
    for (int i = 0; i < rest; ++i) out[static_cast<size_t>(rng.range(0, static_cast<int>(out.size())))].cnt += 1;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Upgrades

std::vector<MartUpgradeType> GameTool::GetUpgradeTypes(MartUpgradeGroup group) {
    std::vector<MartUpgradeType> out;
    auto addRange = [&out](int from, int to) {
        // Both ends are included. HasUpgradeContent walks the types in the order they are added
        // here.
        for (int t = from; t <= to; ++t) out.push_back(static_cast<MartUpgradeType>(t));
    };
    switch (group) {
        case MartUpgradeGroup::CHARACTER:
            addRange(1, 11);
            addRange(43, 44);
            break;
        case MartUpgradeGroup::BUILDING:
            addRange(12, 36);
            addRange(45, 59);
            break;
    }
    return out;
}

// Types tied to hired staff or the checkout name their building directly; the rest go through
// perGoodType. A type found by neither gives NONE, which HasUpgradeContent takes as no building
// being required.
MartBuilding GameTool::GetBuildingOfUpgradeType(MartUpgradeType type) {
    switch (type) {
        case MartUpgradeType::EMPLOYEE1_CARRY:
        case MartUpgradeType::EMPLOYEE1_SPEED: return MartBuilding::AREA_HIRE_EMPLOYEE;
        case MartUpgradeType::PORTER_CARRY:
        case MartUpgradeType::PORTER_SPEED: return MartBuilding::AREA_BORN_PORTER;
        case MartUpgradeType::EMPLOYEE2_CARRY:
        case MartUpgradeType::EMPLOYEE2_SPEED: return MartBuilding::AREA_HIRE_EMPLOYEE2;
        case MartUpgradeType::EMPLOYEE3_CARRY:
        case MartUpgradeType::EMPLOYEE3_SPEED: return MartBuilding::AREA_HIRE_EMPLOYEE3;
        case MartUpgradeType::PORTER2_CARRY:
        case MartUpgradeType::PORTER2_SPEED: return MartBuilding::AREA_BORN_PORTER2;
        case MartUpgradeType::CHECKOUT_SPEED: return MartBuilding::CHECKOUT_COUNTER;
        default: break;
    }
    const auto per = perGoodType(type);
    if (!per) return MartBuilding::NONE;
    const SourceGoodBuildings& g = kSourceGoods[static_cast<size_t>(per->good)];
    // For milk, types 50 and 54 lead to the shelf, 51 to the stand, and 52 and 53 to the table.
    switch (per->kind) {
        case kKindShelfCapacity:
        case kKindBoxCount: return g.shelf;
        case kKindProductionPrice: return g.stand;
        default: return g.table;  // table price and table speed
    }
}

bool GameTool::HasUpgradeContent(MartUpgradeGroup group, bool checkMoney) {
    MartModel& model = MartModel::inst();
    for (MartUpgradeType type : GetUpgradeTypes(group)) {
        // Levels count from 0, so with a total of 5 the last level is 4, and a type already there
        // has nothing left to offer.
        if (model.GetUpgradeLevel(type) >= model.GetTotalLevel(type) - 1) continue;
        const auto per = perGoodType(type);
        if (per && per->kind == kKindBoxCount) {
            const SourceGoodBuildings& g = kSourceGoods[static_cast<size_t>(per->good)];
            // The upgrade area must still be locked while the shelf is already unlocked. The
            // general building test below checks only that a building is unlocked, so it could not
            // express this.
            if (model.HasBuildingUnlock(g.upgradeArea)) continue;
            if (!model.HasBuildingUnlock(g.shelf)) continue;
        } else if (type == MartUpgradeType::EMPLOYEE4_CARRY || type == MartUpgradeType::EMPLOYEE4_SPEED) {
            // These two types have no case in GetBuildingOfUpgradeType, so the VIP employee check
            // takes the place of the building test.
            if (!model.unlockedVipEmployee()) continue;
        } else {
            const MartBuilding b = GetBuildingOfUpgradeType(type);
            if (b != MartBuilding::NONE && !model.HasBuildingUnlock(b)) continue;
        }
        // Without checkMoney the question is whether an upgrade is open at all, with it whether
        // one can be paid for now. The first type that passes ends the walk.
        if (checkMoney && model.moneyCnt() < model.GetUpgradeNeedMoney(type)) continue;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Scenes, store page, haptics, UI

void GameTool::ChangeScene(const std::string& sceneName, IdleLeaveType leaveFrom) {
    eng::World* world = eng::World::active();
    // The leave is recorded before the load is requested, and only when the scene being left is
    // the mart.
    if (world && world->sceneName() == SceneName::Mart) MartSceneCounter::Leave(static_cast<int>(leaveFrom));
    if (world) world->loadScene(sceneName);
    else eng::Log::error("ChangeScene: no world to load \"" + sceneName + "\" into");
    // Written right after asking for the scene, so a visit save that still runs in the old scene
    // sees the new mode and drops its record.
    if (sceneName == SceneName::Mart) CommonModel::inst().setGameMode(GameMode::IDLE);
    else if (sceneName == SceneName::StanckGame) CommonModel::inst().setGameMode(GameMode::PARKOUR);
    else eng::Log::warning("ChangeScene unhandled sceneName: " + sceneName);
}

// The market scheme is opened by the store app on Android, and the application's own identifier
// selects its page.
std::string GameTool::ScorePageUrl() { return "market://details?id=" + eng::Application::identifier(); }

void GameTool::OpenScorePage() { eng::Application::openURL(ScorePageUrl()); }

void GameTool::Vibrate(int vibrateTimes) {
    CommonModel& common = CommonModel::inst();
    // The remaining count is raised to the request, not added to it: with 3 left, a request for 5
    // gives 5 and a request for 2 changes nothing. With vibration switched off the count stays as
    // it is.
    if (common.openVibrate() && common.leftVibrateTimes < vibrateTimes) common.leftVibrateTimes = vibrateTimes;
}

// Shifts the end point so that the middle of the object, not its reference point, lands on endXY.
// With size 100 by 40, end (200, 100) and the pivot not used as anchor, the result is (150, 80).
// With a pivot of (0.5, 0.5) used as anchor the shift is zero.
eng::Vec2 GameTool::MoveAndScaleUIEndPosition(eng::Vec2 endXY, eng::Vec2 pivot, bool pivotAsAnchor, eng::Vec2 actualSize) {
    const eng::Vec2 p = pivotAsAnchor ? pivot : eng::Vec2{0, 0};
    return endXY - eng::Vec2{(0.5f - p.x) * actualSize.x, (0.5f - p.y) * actualSize.y};
}

void GameTool::MoveAndScaleUI(const std::any& uiObject, float duration, eng::Vec2 endXY, eng::Vec2 endScale,
                              calleeVoid onComplete) {
    // The end point is handed on as given; the centring of MoveAndScaleUIEndPosition is not
    // applied here.
    MartLaterSteps::MoveAndScaleUI(uiObject, duration, endXY, endScale, onComplete);
}
