#pragma once
// What an upgrade row sells, without the row: the next level's price, whether a slot offers money or
// a rewarded video ("scn_video_grade"), and the two ways a level is bought. A purchase raises the
// level (which saves it and raises LEVEL_UPGRADE), reports it to analytics and tops up the good's
// box shelf for a shelf-capacity or box-count type; the camera effect is MartUpgradeEffect's.
#include <functional>
#include <string>

#include "state/MartEnums.h"

class MartUpgradePurchase {
public:
    static constexpr const char* VIDEO_PLACEMENT = "scn_video_grade";
    // The page values of a slot's ctrlBuyType.
    static constexpr int PAGE_MONEY = 0;
    static constexpr int PAGE_VIDEO = 1;

    // How a slot shows its type: the buy page, the price and whether the balance pays it.
    struct Offer {
        int buyPage = PAGE_MONEY;
        int price = -1;  // below 0: no next level
        bool canPay = false;
        std::string priceText;  // empty without a price above 0
    };
    // The choice of money or video for the type's next level, made from the balance and the
    // reference price of the best unlocked good.
    static Offer OfferOf(MartUpgradeType type);

    static bool VideoAvailable();
    static void LoadVideo();

    // The balance pays the next level: it is taken and the level is raised. False, with a log line
    // naming the reason, when there is no next level or the balance is short; nothing changes then.
    static bool BuyWithMoney(MartUpgradeType type);
    // Raises the type to its next level without taking money, reporting `reportedCost` to analytics
    // (a video's reward). False when the type has no next level.
    static bool GrantLevel(MartUpgradeType type, int reportedCost);
    // Shows the video; `onDone` gets true when it was watched to the reward and the level granted,
    // false for a refused or broken-off video. With no video available a load is asked for, nothing
    // else happens and `onDone` is not called.
    static void BuyWithVideo(MartUpgradeType type, const std::function<void(bool granted)>& onDone);

    // The box shelf a shelf-capacity or box-count type fills; NONE for the other types.
    static MartBuilding ShelfOfUpgradeType(MartUpgradeType type);

private:
    static void AfterLevelUp(MartUpgradeType type, int cost, int newLevel);
};
