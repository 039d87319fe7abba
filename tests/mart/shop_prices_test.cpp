// The authored prices of the shop: its pads (assets/Scenes/Idle.json) against the goods' prices
// and the box count levels of the upgrade table.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "platform/core/component_registry.h"
#include "platform/resources/resources.h"
#include "state/MartModel.h"
#include "state/MartUpgradeDataScript.h"

namespace {

// Slot id -> price, from every "_info" in the scene.
std::map<int, int> scenePrices() {
    eng::Resources::setRoot(MART_ASSETS);
    std::map<int, int> prices;
    const auto scene = eng::Resources::loadJson("Scenes/Idle");
    if (!scene) return prices;
    std::function<void(const eng::Json&)> walk = [&](const eng::Json& j) {
        if (j.is_object()) {
            if (j.contains("_info") && j["_info"].contains("slotId"))
                prices[j["_info"]["slotId"].get<int>()] = j["_info"]["cost"].get<int>();
            for (const auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    walk(*scene);
    return prices;
}

std::optional<MartUpgradeDataScript> shippedTable() {
    eng::Resources::setRoot(MART_ASSETS);
    const auto text = eng::Resources::loadText("Data/UpgradeData");
    if (!text) return std::nullopt;
    return MartUpgradeDataScript::FromJson(*text);
}

}  // namespace

// No building is paid for by one good of its own: a good's stand, its table and its box shelf each
// cost more than that good sells for before upgrades.
TEST(ShopPrices, EveryBuildingCostsMoreThanOneOfItsGoods) {
    const std::map<int, int> prices = scenePrices();
    ASSERT_FALSE(prices.empty());
    MartModel& model = MartModel::inst();
    model.martUpgradeData = shippedTable();
    ASSERT_TRUE(model.martUpgradeData);
    for (int building = 202; building <= 218; ++building) {
        SCOPED_TRACE(building);
        const MartItem good = static_cast<MartItem>(building - 200);
        ASSERT_TRUE(prices.count(building));
        EXPECT_GT(prices.at(building), model.GetUpItemPrice(good));
    }
    const MartItem sources[] = {MartItem::TOMATO, MartItem::EGG,     MartItem::STEAK,   MartItem::ORANGE,   MartItem::FLOUR,
                                MartItem::CHICKEN, MartItem::LETTUCE, MartItem::MILK,   MartItem::SPAGHETTI};
    for (int shelf = 302; shelf <= 309; ++shelf) {
        SCOPED_TRACE(shelf);
        EXPECT_GT(prices.at(shelf), model.GetUpItemPrice(sources[shelf - 301]));
    }
    model.martUpgradeData.reset();
}

// A shelf's no-limit area makes its box count upgrades needless, so it costs more than any of them.
TEST(ShopPrices, ANoLimitAreaCostsMoreThanEachBoxCountLevelOfItsShelf) {
    const std::map<int, int> prices = scenePrices();
    const auto table = shippedTable();
    ASSERT_TRUE(table);
    const MartUpgradeType boxCounts[] = {
        MartUpgradeType::TOMATO_SHELF_BOX_COUNT,  MartUpgradeType::EGG_SHELF_BOX_COUNT,     MartUpgradeType::STEAK_SHELF_BOX_COUNT,
        MartUpgradeType::ORANGE_SHELF_BOX_COUNT,  MartUpgradeType::FLOUR_SHELF_BOX_COUNT,   MartUpgradeType::CHICKEN_SHELF_BOX_COUNT,
        MartUpgradeType::LETTUCE_SHELF_BOX_COUNT, MartUpgradeType::MILK_SHELF_BOX_COUNT,    MartUpgradeType::SPAGHETTI_SHELF_BOX_COUNT};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(401 + i);
        ASSERT_TRUE(prices.count(401 + i));
        for (int level = 1; const MartUpgradeDataScript::MartUpgradeData* row = table->GetUpgradeData(boxCounts[i], level); ++level)
            EXPECT_LT(row->upMoney, prices.at(401 + i)) << "level " << level;
    }
}
