// The upgrade table and the advertising configuration that ship with the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "StateFixture.h"
#include "platform/log/log.h"
#include "state/RmtCfgDef.h"
#include "state/RmtCfgKey.h"

using eng::LogCapture;
using T = MartUpgradeType;

namespace {

// Adds nothing to the base fixture, whose SetUp points the resource root at the game's own assets;
// that is why these tests read the real files and not samples.
class ShippedData : public StateTest {};

TEST_F(ShippedData, UpgradeTableCoversEveryTypeWithRisingPrices) {
    // Must be in place before the load, so that a warning about a bad row fails the test even when
    // the remaining rows look right.
    LogCapture log;
    mart().LoadUpgradeData();
    EXPECT_EQ(log.count(eng::LogLevel::Warning) + log.count(eng::LogLevel::Error), 0);
    const MartUpgradeDataScript& table = *mart().martUpgradeData;
    // Types are numbered without gaps from 1 to MART_UPGRADE_TYPE_MAX, so a type added to the enum
    // without rows in the table fails here.
    for (int t = 1; t <= MART_UPGRADE_TYPE_MAX; ++t) {
        const T type = static_cast<T>(t);
        SCOPED_TRACE(EnumName(type));
        const int rows = mart().GetTotalLevel(type);
        // Level 0 is the starting state, so three rows mean at least two upgrades to buy. This is
        // an ASSERT because the lines below dereference rows by level.
        ASSERT_GE(rows, 3);
        // Row 0 describes what the player has before buying anything, hence no price.
        EXPECT_EQ(table.GetUpgradeData(type, 0)->upMoney, 0);
        for (int level = 1; level < rows; ++level) {
            const auto* row = table.GetUpgradeData(type, level);
            const auto* below = table.GetUpgradeData(type, level - 1);
            // The row's own level has to equal its position; otherwise a lookup by level would
            // give the values of another level.
            EXPECT_EQ(row->level, level);
            // Level 1 has just the free level 0 below it, and the check for a price above zero
            // covers that case, so rising prices are compared from level 2 on.
            if (level > 1) {
                EXPECT_GT(row->upMoney, below->upMoney);
            }
            EXPECT_GT(row->upMoney, 0);
            // Every level is an improvement: more of a count, speed or price, less of a time.
            if (KindOfUpgrade(type) == MartUpgradeKind::TIME) {
                EXPECT_LT(row->upAbility, below->upAbility);
            } else {
                EXPECT_GT(row->upAbility, below->upAbility);
            }
        }
    }
}

TEST_F(ShippedData, UpgradeTableEconomy) {
    mart().LoadUpgradeData();
    // A box holds several goods from the start, and the shelf starts with the usual box limit.
    for (int id = 301; id <= 309; ++id) {
        const auto shelf = static_cast<MartBuilding>(id);
        EXPECT_GE(mart().GetUpShelfCapacity(shelf), 3) << EnumName(shelf);
        EXPECT_EQ(mart().GetUpShelfBoxCount(shelf), MartModel::FALLBACK_BOX_COUNT) << EnumName(shelf);
    }
    // Selling prices follow the reference prices: a tenth of them, within a quarter either way;
    // later goods are worth more, and a product more than its source good.
    int lastSource = 0;
    for (const auto& [building, data] : mart().DIC_SHELF_DATA) {
        // Entries of type SHELF are passed over; the price checks cover the remaining types, where
        // goods are sold or converted.
        if (data.shelfType == ShelfType::SHELF) continue;
        const int price = mart().GetUpItemPrice(data.itemId);
        // For a reference price of 100 the base is 10.0, and the bounds are 7.5 and 12.5, so whole
        // prices from 8 to 12 pass.
        const double reference = mart().ITEM_VIDEO_FORMAL_PRICE.at(data.itemId) / 10.0;
        EXPECT_GE(price, reference * 0.75) << EnumName(data.itemId);
        EXPECT_LE(price, reference * 1.25) << EnumName(data.itemId);
        // A convert table turns matItemId into itemId, so the result has to sell for more than
        // what went in, or converting would lose money.
        if (data.shelfType == ShelfType::CONVERT_TABLE) {
            EXPECT_GT(price, mart().GetUpItemPrice(data.matItemId)) << EnumName(data.itemId);
        }
    }
    // Relies on the order of lstBaseItem, from the earliest good to the latest. lastSource starts
    // at 0, so the first good just needs a positive price.
    for (MartItem source : mart().lstBaseItem) {
        EXPECT_GT(mart().GetUpItemPrice(source), lastSource) << EnumName(source);
        lastSource = mart().GetUpItemPrice(source);
    }
    // The first customers (budget 5-15, two tomatoes at most) bring in a few coins each, so a stand
    // priced in the low hundreds pays for itself within a minute or two of one customer every 8 s.
    const int tomato = mart().GetUpItemPrice(MartItem::TOMATO);
    // With two tomatoes a sale brings in 6 to 16 coins within these limits.
    EXPECT_GE(tomato, 3);
    EXPECT_LE(tomato, 8);
}

TEST_F(ShippedData, AdvertisingConfigurationServesEveryPlacement) {
    RmtCfgDef::InitDefault();
    ASSERT_FALSE(RmtCfgDef::AdCfgDefault.empty());
    // The parsed text and the default served under the key must be the same string, or the checks
    // below would say nothing about what the game reads.
    EXPECT_EQ(RmtCfgDef::defaultCfg.at(RmtCfgKey::AD_CFG), RmtCfgDef::AdCfgDefault);
    const auto cfg = nlohmann::json::parse(RmtCfgDef::AdCfgDefault);

    std::set<std::string> units, groups;
    for (const auto& u : cfg["units"]) {
        // insert reports false for a code seen before. Codes must be unique because the lookups
        // below stop at the first match, which would hide a second entry.
        EXPECT_TRUE(units.insert(u["code"].get<std::string>()).second);
        std::string platform = u["platform"];
        // Lowercased first, so the spelling of the platform in capitals or small letters makes no
        // difference to the test.
        std::transform(platform.begin(), platform.end(), platform.begin(), ::tolower);
        EXPECT_EQ(platform, "admob");
        EXPECT_FALSE(u["unit"].get<std::string>().empty());
    }
    // Gives a pointer into cfg, valid as long as cfg lives, or null for an unknown code. The
    // return type is spelled out because the two returns would otherwise deduce different types.
    auto groupOf = [&](const std::string& code) -> const nlohmann::json* {
        for (const auto& g : cfg["groups"])
            if (g["code"] == code) return &g;
        return nullptr;
    };
    // An unknown unit code gives an empty string, which then fails the format comparison with a
    // readable message.
    auto formatOf = [&](const std::string& code) {
        for (const auto& u : cfg["units"])
            if (u["code"] == code) return u["format"].get<std::string>();
        return std::string();
    };
    for (const auto& g : cfg["groups"]) EXPECT_TRUE(groups.insert(g["code"].get<std::string>()).second);

    // Scene codes with the advert format each one needs.
    const std::pair<const char*, const char*> placements[] = {
        {"scn_banner", "banner"},
        {"scn_insert_idle_end", "interstitial"},
        {"scn_insert_idlecd", "interstitial"},
        {"scn_insert_run_end", "interstitial"},
        {"scn_video_settle", "reward.video"},
        {"scn_video_idlecashbox", "reward.video"},
        {"scn_video_grade", "reward.video"},
        {"scn_video_employee", "reward.video"},
        {"scn_video_precess_tomato", "reward.video"},
        {"scn_video_precess_egg", "reward.video"},
    };
    // Together with the search for each name below, the equal count shows that the configuration
    // has no scene beyond those listed here.
    ASSERT_EQ(cfg["scenes"].size(), std::size(placements));
    for (auto [name, format] : placements) {
        SCOPED_TRACE(name);
        const nlohmann::json* scene = nullptr;
        for (const auto& s : cfg["scenes"])
            if (s["code"] == name) scene = &s;
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE((*scene)["groups"].empty());
        // Follows the chain from scene to group to unit. The first group of a scene is the one
        // checked.
        const nlohmann::json* group = groupOf((*scene)["groups"][0]["group"]);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ((*group)["cooldown"], 0);
        // An ASSERT, as the next line takes the unit at index 0.
        ASSERT_EQ((*group)["units"].size(), 1u);
        EXPECT_EQ(formatOf((*group)["units"][0]["unit"]), format);
    }
}

TEST_F(ShippedData, MissingAdvertisingConfigurationGivesEmptyText) {
    const auto empty = std::filesystem::temp_directory_path() / "mart_state_no_assets";
    std::filesystem::create_directories(empty);
    // Points the loader at a folder without assets. TearDown sets the real root again, so later
    // tests are not affected.
    eng::Resources::setRoot(empty.string());
    LogCapture log;
    RmtCfgDef::InitDefault();
    EXPECT_TRUE(RmtCfgDef::AdCfgDefault.empty());
    // The entry for the configuration is still made when its text is empty, so looking up the key
    // does not throw.
    EXPECT_EQ(RmtCfgDef::defaultCfg.size(), 1u);
    EXPECT_TRUE(log.contains("cfg/AdCfg"));
}

}  // namespace
