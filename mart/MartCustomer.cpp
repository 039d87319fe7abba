/*
 * Draws or restores a shopper's wish list, picks which wish to serve and moves goods from a stand
 * into the shopper's package. A new shopper gets its list in Init; a saved one gets it from
 * RecoveryInfo, which must run first so that Init leaves list and look alone. The list and
 * curWishIdx are the shared state: the choice of wish, the head icon and the save record read
 * them, and TryTakeFromStand raises the counts. Walking is left to the behaviour tree, which Init
 * switches on last.
 */
#include "mart/MartCustomer.h"

#include <algorithm>
#include <map>
#include <string>

#include "foundation/qel_list_extend.h"
#include "foundation/qel_tags.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace {

constexpr const char* kCheckoutIcon = "ui://MartScene/computer";

MartItem itemOf(const CustomWishItem& wish) { return static_cast<MartItem>(wish.itemId); }

}  // namespace

MartCustomer* MartCustomer::Of(eng::GameObject& go) { return go.getComponent<MartCustomer>(); }

eng::BehaviourTree* MartCustomer::BehaviorTree() const { return getComponent<eng::BehaviourTree>(); }

void MartCustomer::onCreate() {
    GameCharacter::onCreate();
    charType = MartCharacterType::CUSTOMER;
    speed = MartModel::inst().CUSTOM_SPEED;
    if (eng::PathFollower* follower = Follower()) follower->maxSpeed = speed;
    wishList.clear();
    curWishIdx = 0;
    packFinish = false;
    paid = false;
    // Creation clears this flag, so RecoveryInfo has to come after it and before Init.
    recovery = false;
}

void MartCustomer::onStart() {
    GameCharacter::onStart();
    pushTakeTime = 0;
}

void MartCustomer::Init() {
    ShowPackage(false);
    _inited = true;
    if (!recovery) {
        RandomWishList();
        DecideCurWishIdx();
        ChangeRandomSkin();
    }
    UpdateShowPackage();
    UpdateHeadIcon();
    if (eng::BehaviourTree* tree = BehaviorTree()) {
        tree->setVariable("moveVelocity", speed);
        // Enabled after moveVelocity is set, so the tree's first step already finds the speed.
        tree->setEnabled(true);
    } else {
        eng::Log::warning(gameObject().name() + ": a customer without its behaviour tree stays where it is");
    }
}

void MartCustomer::OnMoving() {
    // The tree's walking steps switch the follower; the customer counts as moving while it may walk.
    eng::PathFollower* follower = Follower();
    moving = follower && follower->canMove;
}

// Counts entries, not pieces: three of one good is a single entry and shows no package.
void MartCustomer::UpdateShowPackage() { ShowPackage(wishList.size() > 1); }

// Keeps the current wish until it is finished, so the shopper does not switch stands halfway.
// Otherwise it chooses again, which changes curWishIdx even though this reads like a getter.
CustomWishItem* MartCustomer::GetCurWish() {
    if (curWishIdx >= 0 && curWishIdx < static_cast<int>(wishList.size()) &&
        !wishList[static_cast<std::size_t>(curWishIdx)].finished())
        return &wishList[static_cast<std::size_t>(curWishIdx)];
    DecideCurWishIdx();
    return curWishIdx >= 0 ? &wishList[static_cast<std::size_t>(curWishIdx)] : nullptr;
}

bool MartCustomer::WishFull(MartItem itemId) const {
    return std::any_of(wishList.begin(), wishList.end(),
                       [&](const CustomWishItem& w) { return itemOf(w) == itemId && w.finished(); });
}

// An empty list counts as full, which suits a shopper that wants nothing.
bool MartCustomer::WishListFull() const {
    return std::all_of(wishList.begin(), wishList.end(), [](const CustomWishItem& w) { return w.finished(); });
}

std::vector<CustomWishItem> MartCustomer::GetAllUnFinishWishItem() const {
    std::vector<CustomWishItem> out;
    for (const CustomWishItem& w : wishList)
        if (!w.finished()) out.push_back(w);
    return out;
}

int MartCustomer::GetUnFinishWishItemCnt(MartItem itemId) const {
    for (const CustomWishItem& w : wishList)
        if (itemOf(w) == itemId) return std::max(w.wishCnt - w.cnt, 0);
    return 0;
}

int MartCustomer::GetAllWishItemMoney() const {
    MartModel& model = MartModel::inst();
    long long sum = 0;
    // Widened before multiplying, so a large price times a count cannot overflow int.
    for (const CustomWishItem& w : wishList) sum += static_cast<long long>(model.GetUpItemPrice(itemOf(w))) * w.wishCnt;
    return MartModel::SaturatingAdd(0, sum);
}

// Three cases: a servable wish shows its count, such as "1/3"; no servable wish before packing
// shows the checkout icon, even if unfinished wishes remain without a stand; after packing the
// icon is hidden. The view is stored even when the widget is gone.
void MartCustomer::UpdateHeadIcon() {
    HeadIconView view;
    if (CustomWishItem* wish = GetCurWish()) {
        view.visible = true;
        view.page = 0;
        view.icon = GameTool::ItemIdToIconUrl(itemOf(*wish));
        view.countText = std::to_string(wish->cnt) + "/" + std::to_string(wish->wishCnt);
    } else if (!packFinish) {
        view.visible = true;
        view.page = 1;
        view.icon = kCheckoutIcon;
    }
    headIconView = view;
    eng::Transform* icon = _headIcon.get();
    if (!icon) return;
    icon->gameObject().setActive(view.visible);
    if (view.visible) MartLaterSteps::DrawCustomerWishBubble(*icon, view.page, view.icon, view.countText);
}

// Carried goods are not recorded separately: RecoveryInfo rebuilds them from each wish's cnt.
CustomerSaveInfo MartCustomer::GetSaveInfo() const {
    CustomerSaveInfo info;
    info.skinIdx = _skinIdx;
    info.curWishIdx = curWishIdx;
    info.wishList = wishList;
    info.transform = SerializedTransform(transform());
    return info;
}

void MartCustomer::RecoveryInfo(const CustomerSaveInfo& saveInfo) {
    recovery = true;
    const std::vector<eng::Prefab> skins = GetSkinPool();
    int idx = saveInfo.skinIdx;
    if (!skins.empty()) {
        // The skin pool may have changed since the save, so an index outside it is replaced by a
        // random valid one.
        if (idx < 0 || idx >= static_cast<int>(skins.size()))
            idx = eng::Random::shared().range(0, static_cast<int>(skins.size()));
        ChangeSkin(skins[static_cast<std::size_t>(idx)]);
    }
    _skinIdx = idx;

    wishList = saveInfo.wishList;
    curWishIdx = saveInfo.curWishIdx;
    UpdateShowPackage();
    if (IPackage* carried = package.get()) {
        for (const CustomWishItem& w : wishList)
            for (int i = 0; i < w.cnt; ++i) {
                eng::Transform* good = GameTool::CreateItemObject(itemOf(w));
                // Gives up on this good only; the goods of the next wish are still created.
                if (!good) break;
                // A refused good is held by no container, so it is destroyed here rather than left
                // loose in the scene.
                if (carried->Push(good, PushStyle::NONE, 0) < 0) world().destroy(&good->gameObject());
            }
    }
    saveInfo.transform.Deserialize(transform());
}

void MartCustomer::RandomWishListBtn() {
    RandomWishList();
    UpdateShowPackage();
}

// Spends a random budget on random goods, drawing from the map's wish pool while it lasts and then
// from whatever is on sale. The early maps skip all this and ask for tomatoes.
void MartCustomer::RandomWishList() {
    MartModel& model = MartModel::inst();
    wishList.clear();
    curWishIdx = 0;

    if (ParkourModel::inst().showMapId() <= 2) {
        // Tomatoes not yet claimed by other shoppers. With 5 for sale and 4 needed, spare is 1 and
        // the wish is for 1; zero or less still gives 1.
        const int spare = GameTool::GetCanSaleItemCntInScene(MartItem::TOMATO) - GameTool::GetCustomNeedItemCnt(MartItem::TOMATO);
        wishList.push_back({static_cast<int>(MartItem::TOMATO), spare >= 2 ? 2 : 1, 0});
        return;
    }

    std::vector<MartItem> onSale;
    for (MartItem good : model.lstBaseItem) {
        if (model.HasBuildingUnlock(GameTool::GetShelfBuildingIdByItem(good)) &&
            model.HasBuildingUnlock(GameTool::GetProductBuildingIdByItem(good)))
            onSale.push_back(good);
        // The converted product is tested on its own building, whether or not its raw good is on
        // sale.
        const MartItem product = GameTool::GetConvertedItem(good);
        if (product != MartItem::NONE && model.HasBuildingUnlock(GameTool::GetProductBuildingIdByItem(product)))
            onSale.push_back(product);
    }

    // Points into the model's own map, so each draw below uses up the pool for later shoppers too.
    std::map<int, int>* pool = model.customerWishItemPoolInfo ? &model.customerWishItemPoolInfo->dicWishItemCnt : nullptr;
    std::vector<MartItem> poolList;
    if (pool)
        for (const auto& [good, cnt] : *pool)
            if (cnt > 0) poolList.push_back(static_cast<MartItem>(good));

    // Nothing on sale has no budget entry: such a customer wants nothing and goes to the checkout.
    if (onSale.empty() && poolList.empty()) return;
    const int entries = static_cast<int>(model.CUSTOM_ENTER_MONEY.size());
    // The row follows the number of goods on sale: with 5 rows, 7 goods use row 5 (index 4), and
    // none on sale but a filled pool uses row 1. The table needs at least one row.
    const int entry = std::clamp(static_cast<int>(onSale.size()), 1, entries);
    const auto [lo, hi] = model.CUSTOM_ENTER_MONEY[static_cast<std::size_t>(entry - 1)];
    // The upper bound is exclusive, hence hi + 1.
    int budget = eng::Random::shared().range(lo, hi + 1);

    std::vector<std::pair<MartItem, int>> tally;  // in the order first drawn
    // The last draw may overshoot: a budget of 5 at weight 3 goes 5, 2, -1 and yields two goods.
    // Each good in the source list is equally likely, whatever its pool count.
    while (budget > 0) {
        const std::vector<MartItem>& from = poolList.empty() ? onSale : poolList;
        if (from.empty()) break;
        const MartItem good = from[static_cast<std::size_t>(eng::Random::shared().range(0, static_cast<int>(from.size())))];
        auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& p) { return p.first == good; });
        if (it == tally.end()) tally.emplace_back(good, 1);
        else ++it->second;

        const auto weight = model.WISH_ITEM_WEIGHT.find(good);
        // Such a good would never use up the budget, so drawing stops here; the piece just tallied
        // stays on the list.
        if (weight == model.WISH_ITEM_WEIGHT.end() || weight->second <= 0) {
            eng::Log::warning(EnumName(good) + " not in WISH_ITEM_WEIGHT");
            break;
        }
        if (pool) {
            auto held = pool->find(static_cast<int>(good));
            if (held != pool->end()) {
                // A count of 2 drops to 1 on the first draw; the second removes the good from both
                // the map and poolList, so it cannot be drawn from the pool again.
                if (held->second >= 2) {
                    --held->second;
                } else {
                    pool->erase(held);
                    std::erase(poolList, good);
                }
            }
        }
        budget -= weight->second;
    }

    for (const auto& [good, cnt] : tally) wishList.push_back({static_cast<int>(good), cnt, 0});
    QelListExtend::Shuffle(wishList);
    model.SaveCustomerWishItemPool();
}

// Prefers the stand with the fewest waiting customers, then the larger stock. With (waiting,
// stock) of (2, 9), (1, 0) and (1, 3) the third wins; on a full tie the earlier entry stays. The
// index is -1 when no unfinished wish has a stand.
void MartCustomer::DecideCurWishIdx() {
    curWishIdx = -1;
    int bestWaiting = 10000000;
    int bestStock = -1;
    for (std::size_t i = 0; i < wishList.size(); ++i) {
        const CustomWishItem& w = wishList[i];
        if (w.finished()) continue;
        ShelfControl* stand = ShelfControl::GetProductShelfControlByItemId(itemOf(w));
        if (!stand) continue;
        const int waiting = stand->GetWaitingCustomerCnt();
        GamePackageBase* sale = stand->salePackage.get();
        // Includes goods still in flight, and an empty stand remains a valid choice.
        const int stock = sale ? sale->GetItemCnt("") : 0;
        if (waiting < bestWaiting || (waiting == bestWaiting && stock > bestStock)) {
            curWishIdx = static_cast<int>(i);
            bestWaiting = waiting;
            bestStock = stock;
        }
    }
}

void MartCustomer::onTriggerStay(eng::Collider& other) {
    if (!_inited) return;
    eng::GameObject& area = other.gameObject();
    if (area.tag() != QelTags::ProductArea) return;
    TryTakeFromStand(area);
}

void MartCustomer::TryTakeFromStand(eng::GameObject& area) {
    const MartModel& model = MartModel::inst();
    const double now = world().time().realtimeSinceStartup();
    // Read live: the tree may have switched the follower since this frame's update.
    eng::PathFollower* follower = Follower();
    if (moving || (follower && follower->canMove) || now < pushTakeTime) return;
    eng::Transform* parent = area.transform().parent();
    ShelfControl* stand = parent ? parent->gameObject().getComponent<ShelfControl>() : nullptr;
    GamePackageBase* sale = stand ? stand->salePackage.get() : nullptr;
    if (!sale || sale->Empty()) return;
    CustomWishItem* wish = GetCurWish();
    // Serves the current wish alone; standing at a stand for another wish on the list takes
    // nothing.
    if (!wish || itemOf(*wish) != stand->itemId || wish->finished()) return;
    const std::string tag = GameTool::ItemIdToTag(stand->itemId);
    const float rest = model.CUSTOMER_PICK_ITEM_DELAY;
    if (sale->GetItemCntNoTween(tag, rest) <= 0) return;
    IPackage* carried = package.get();
    // Tested before popping, so a full package does not disturb the stand.
    if (!carried || carried->Full()) return;

    eng::Transform* good = sale->PopBackNoTween(tag, rest);
    if (!good) return;
    if (carried->Push(good, PushStyle::JUMP, 0) < 0) {
        // Snapped back onto the stand, otherwise the popped good would belong to nobody.
        sale->Push(good, PushStyle::NONE, 0);
        return;
    }
    ++wish->cnt;
    // Both sides of the move are saved after the count is raised. Saving one alone could bring the
    // good back twice, or not at all, after a restart.
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->SaveCustomers();
    stand->SaveItemInfo();
    pushTakeTime = now + model.ITEM_PUT_TAKE_CD;
}
