/*
 * Prices the next level of an upgrade, picks money or a rewarded video for it, and carries out the
 * purchase. OfferOf only reads the model, while BuyWithMoney and GrantLevel each raise the level
 * by one and end in AfterLevelUp, so analytics and the shelf top-up follow either way of paying.
 * BuyWithVideo reaches GrantLevel from the video's callback. No state is kept here: levels and
 * balance live in MartModel.
 */
#include "mart/MartUpgradePurchase.h"

#include "foundation/qel_int_extend.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "platform/log/log.h"
#include "services/AnalysticsUtil.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace {
bool HasNextLevel(MartUpgradeType type) {
    MartModel& model = MartModel::inst();
    // Levels count from 0, so the last one is total - 1: with a total of 5, level 3 can still rise
    // and level 4 cannot.
    return model.GetUpgradeLevel(type) < model.GetTotalLevel(type) - 1;
}
}  // namespace

MartUpgradePurchase::Offer MartUpgradePurchase::OfferOf(MartUpgradeType type) {
    MartModel& model = MartModel::inst();
    Offer offer;
    offer.price = model.GetUpgradeNeedMoney(type);
    // A price of 0 is offered for a video alone, so the offer leaves with no price text and canPay
    // false.
    if (offer.price == 0) {
        offer.buyPage = PAGE_VIDEO;
        return offer;
    }
    if (offer.price < 0) return offer;
    offer.priceText = QelIntExtend::FormatToKMB(offer.price);
    offer.canPay = model.moneyCnt() >= offer.price;
    if (offer.canPay || !VideoAvailable()) return offer;
    const MartItem best = GameTool::GetMostExpensiveUnlockItem();
    auto it = model.ITEM_VIDEO_FORMAL_PRICE.find(best);
    // A good without a reference price counts as 0, which cannot exceed a price above 0, so the
    // slot stays on money. With a rate of 2 and a reference of 300, a price of 500 turns to video
    // while 600 stays on money.
    const float reference = it == model.ITEM_VIDEO_FORMAL_PRICE.end() ? 0.0f : static_cast<float>(it->second);
    if (model.ITEM_VIDEO_FORMAL_RATE * reference > static_cast<float>(offer.price)) offer.buyPage = PAGE_VIDEO;
    return offer;
}

bool MartUpgradePurchase::VideoAvailable() { return MartLaterSteps::RewardedVideoAvailable(VIDEO_PLACEMENT); }

void MartUpgradePurchase::LoadVideo() { MartLaterSteps::LoadRewardedVideo(VIDEO_PLACEMENT); }

bool MartUpgradePurchase::BuyWithMoney(MartUpgradeType type) {
    MartModel& model = MartModel::inst();
    const int price = model.GetUpgradeNeedMoney(type);
    if (price < 0 || !HasNextLevel(type)) {
        eng::Log::info("@MartUpgradePurchase " + EnumName(type) + " has no next level to buy");
        return false;
    }
    if (model.moneyCnt() < price) {
        eng::Log::info("@MartUpgradePurchase the balance " + std::to_string(model.moneyCnt()) + " is short of the price " +
                       std::to_string(price) + " of " + EnumName(type));
        return false;
    }
    model.AddMoney(-static_cast<long long>(price));
    const int level = model.GetUpgradeLevel(type) + 1;
    model.LevelUpgrade(type, level);
    AfterLevelUp(type, price, level);
    return true;
}

bool MartUpgradePurchase::GrantLevel(MartUpgradeType type, int reportedCost) {
    if (!HasNextLevel(type)) {
        eng::Log::info("@MartUpgradePurchase " + EnumName(type) + " has no next level to grant");
        return false;
    }
    MartModel& model = MartModel::inst();
    const int level = model.GetUpgradeLevel(type) + 1;
    model.LevelUpgrade(type, level);
    AfterLevelUp(type, reportedCost, level);
    return true;
}

void MartUpgradePurchase::BuyWithVideo(MartUpgradeType type, const std::function<void(bool granted)>& onDone) {
    if (!VideoAvailable()) {
        LoadVideo();
        return;
    }
    // The callback may come after the row that asked is gone: it holds nothing of it.
    MartLaterSteps::ShowRewardedVideo(VIDEO_PLACEMENT, [type, onDone](bool rewarded) {
        // GrantLevel checks the level again here, since it may have reached the top while the
        // video ran; 1 is the cost reported to analytics.
        const bool granted = rewarded && GrantLevel(type, 1);
        if (onDone) onDone(granted);
    });
}

MartBuilding MartUpgradePurchase::ShelfOfUpgradeType(MartUpgradeType type) {
    const int t = static_cast<int>(type);
    // Each run of six types maps in order onto 301 to 306: type 14 gives 301 + 14 - 12 = 303, and
    // so does type 39.
    if (t >= 12 && t <= 17) return static_cast<MartBuilding>(301 + t - 12);
    if (t >= 37 && t <= 42) return static_cast<MartBuilding>(301 + t - 37);
    if (t == 45 || t == 49) return MartBuilding::SHELF_LETTUCE;
    if (t == 50 || t == 54) return MartBuilding::SHELF_MILK;
    if (t == 55 || t == 59) return MartBuilding::SHELF_SPAGHETTI;
    return MartBuilding::NONE;
}

void MartUpgradePurchase::AfterLevelUp(MartUpgradeType type, int cost, int newLevel) {
    AnalysticsUtil::CollectUpgrade(static_cast<int>(type), cost, newLevel, ParkourModel::inst().showMapId() - 1,
                                   GameCounter::onlineTime());
    const MartBuilding shelf = ShelfOfUpgradeType(type);
    if (shelf != MartBuilding::NONE) GameTool::FillUpShelfBoxes(shelf);
}
