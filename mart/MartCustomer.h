#pragma once
// A shopper. At Init it draws a wish list (which goods, how many of each) from a money budget, the
// current map's wish pool and the goods' weights, dresses in a random look and hands itself to its
// behaviour tree (BT/Customer), which walks it in, from stand to stand, into the checkout queue and
// out. The customer itself picks which wish to serve next, takes rested goods from the stand it
// stands at, shows its current wish over its head and tells the checkout what to pack and charge.
// Unpacked customers are saved under "customers_info" (by MartSceneManager::SaveCustomers).
//
// Scene data fields: those of GameCharacter, plus "_headIcon" (ref to the widget over the head).
// The template also carries a PathFollower and a BehaviourTree (disabled until Init).
#include <string>
#include <vector>

#include "mart/GameCharacter.h"
#include "state/MartRecords.h"

namespace eng {
class BehaviourTree;
class Collider;
}  // namespace eng

class MartCustomer : public GameCharacter {
public:
    // --- scene data
    eng::Handle<eng::Transform> _headIcon;

    // --- state
    std::vector<CustomWishItem> wishList;
    int curWishIdx = 0;  // -1: no wish can be served now
    bool packFinish = false;
    // Has paid at the checkout; no longer saved, so a restart cannot charge it again.
    bool paid = false;
    bool recovery = false;

    // What the head widget shows (kept here: the widget is only shown or hidden on the object).
    struct HeadIconView {
        bool visible = false;
        int page = 0;  // 0: a wish with its count, 1: on the way to the checkout
        std::string icon;
        std::string countText;
    };
    HeadIconView headIconView;

    // --- hooks
    void onCreate() override;
    void onStart() override;
    void onTriggerStay(eng::Collider& other) override;

    void Init() override;
    void OnMoving() override;

    void UpdateShowPackage();
    // The wish being served, choosing another when that one is finished or gone; none when no wish
    // can be served. The pointer stays valid until the list is redrawn.
    CustomWishItem* GetCurWish();
    bool WishFull(MartItem itemId) const;
    bool WishListFull() const;
    std::vector<CustomWishItem> GetAllUnFinishWishItem() const;
    int GetUnFinishWishItemCnt(MartItem itemId) const;
    // The whole list at the current prices, whatever was taken.
    int GetAllWishItemMoney() const;
    void UpdateHeadIcon();
    CustomerSaveInfo GetSaveInfo() const;
    // Before Init, for a customer brought back from the save.
    void RecoveryInfo(const CustomerSaveInfo& saveInfo);
    void RandomWishList();
    void DecideCurWishIdx();
    // Developer aid.
    void RandomWishListBtn();

    eng::PathFollower* RighAI() const { return Follower(); }
    eng::BehaviourTree* BehaviorTree() const;

    // The customer on an object, or none.
    static MartCustomer* Of(eng::GameObject& go);

private:
    // One good from the stand when every rule allows it (see onTriggerStay).
    void TryTakeFromStand(eng::GameObject& area);
};
