// Saved values that cannot be read are kept aside before anything writes their key again.
#include <string>

#include "StateFixture.h"
#include "platform/log/log.h"
#include "state/PrefsDef.h"

namespace {

class DamagedSave : public StateTest {};

TEST_F(DamagedSave, ATruncatedRecordIsKeptAsideBeforeTheNextSaveOverwritesIt) {
    // The split literal joins into one array of two full building records, so the cut below
    // damages text that was valid before.
    const std::string whole = R"([{"numSlot":201,"payed":60,"unlocked":1,"cnt0":4,"cnt1":0},)"
                              R"({"numSlot":106,"payed":150,"unlocked":1,"cnt0":0,"cnt1":0}])";
    // Dropping the last 20 characters removes the cnt0 and cnt1 members and both closing brackets,
    // so the text ends after "unlocked":1. The first record is still whole, but the array no
    // longer parses.
    const std::string truncated = whole.substr(0, whole.size() - 20);
    prefs().setString(PrefsDef::BUILDINGS_INFO, truncated);
    eng::LogCapture log;
    mart().LoadData();
    EXPECT_TRUE(log.contains("buildings_info.damaged", eng::LogLevel::Error));
    // Changing a building and saving writes the buildings key again, so from here the truncated
    // text survives only in the backup that LoadData made.
    mart().GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).payed = 5;
    mart().SaveBuildings();
    EXPECT_EQ(prefs().getString("buildings_info.damaged"), truncated);

    // A second boot with the same damage keeps one copy, not two.
    prefs().setString(PrefsDef::BUILDINGS_INFO, truncated);
    mart().LoadData();
    EXPECT_FALSE(prefs().hasKey("buildings_info.damaged.2"));
    // Different damage gets the next backup key.
    prefs().setString(PrefsDef::BUILDINGS_INFO, "[{\"numSlot\":");
    mart().LoadData();
    EXPECT_EQ(prefs().getString("buildings_info.damaged.2"), "[{\"numSlot\":");
}

TEST_F(DamagedSave, RecordsReadOnlyInPartAreKeptAsideToo) {
    const std::string text = R"({"1":3,"2":"many"})";
    // Item 1 has a usable count and item 2 has text where a number belongs. The load keeps the 3,
    // and the backup holds the whole original text, good part included.
    prefs().setString(PrefsDef::TRUCK_BOX_INFO, text);
    mart().LoadData();
    EXPECT_EQ(mart().GetTruckItemCnt(MartItem::TOMATO), 3);
    EXPECT_EQ(prefs().getString("truck_box_info.damaged"), text);
}

TEST_F(DamagedSave, ADamagedIntKeyIsLoggedAndKeptAside) {
    // One way to spoil a key: damage stores the bad value, read reloads the model that owns the
    // key and returns what it made of it. The lambdas capture nothing, so they convert to plain
    // function pointers.
    struct Case {
        const char* key;
        void (*damage)(eng::Prefs&, const char*);
        int (*read)();
        int expected;
    };
    // Both wrong types and integers out of range are covered. The string "4" is not converted to
    // map 4 but gives the default 1, just as -7 does.
    const Case cases[] = {
        {"money_cnt", [](eng::Prefs& p, const char* k) { p.setString(k, "12abc"); },
         [] { MartModel::inst().LoadData(); return MartModel::inst().moneyCnt(); }, 0},
        {"diamond_cnt", [](eng::Prefs& p, const char* k) { p.setFloat(k, 3.5f); },
         [] { MartModel::inst().LoadData(); return MartModel::inst().diamondCount(); }, 0},
        {"kp_MapId", [](eng::Prefs& p, const char* k) { p.setString(k, "4"); },
         [] { ParkourModel::inst().LoadData(); return ParkourModel::inst().curMapId(); }, 1},
        {"kp_MapId", [](eng::Prefs& p, const char* k) { p.setInt(k, -7); },
         [] { ParkourModel::inst().LoadData(); return ParkourModel::inst().curMapId(); }, 1},
        {"cur_game_mode", [](eng::Prefs& p, const char* k) { p.setString(k, "IDLE"); },
         [] { CommonModel::inst().LoadData(); return static_cast<int>(CommonModel::inst().gameMode()); }, 1},
        {"cur_game_mode", [](eng::Prefs& p, const char* k) { p.setInt(k, 9); },
         [] { CommonModel::inst().LoadData(); return static_cast<int>(CommonModel::inst().gameMode()); }, 1},
    };
    for (const Case& c : cases) {
        // Two keys occur twice in the table, so without this a backup left by the earlier case
        // could satisfy the checks of the later one.
        prefs().deleteAll();
        c.damage(prefs(), c.key);
        eng::LogCapture log;
        EXPECT_EQ(c.read(), c.expected) << c.key;
        const std::string backup = std::string(c.key) + ".damaged";
        EXPECT_TRUE(log.contains(backup, eng::LogLevel::Error)) << c.key;
        ASSERT_TRUE(prefs().hasKey(backup)) << c.key;
        // The damaged values are strings, a float and integers, so the comparison goes through
        // sameValue instead of a getter for one type.
        EXPECT_TRUE(prefs().sameValue(c.key, backup)) << c.key;
    }
}

TEST_F(DamagedSave, ASavedValueBeyondAnyRealSaveIsRefusedAndKept) {
    // 10 MB of members in one saved object: refused unread, so the boot does not stall on it.
    std::string huge = R"({"mapId":1,"dicWishItemCnt":{)";
    // The counter gives each member its own key, and the comma goes in front of all but the first:
    // "0":1,"1":1 and so on.
    for (int i = 0; huge.size() < 10'000'000; ++i) huge += (i ? ",\"" : "\"") + std::to_string(i) + "\":1";
    huge += "}}";
    prefs().setString(PrefsDef::CUSTOMER_WISH_ITEN_POOL, huge);
    eng::LogCapture log;
    mart().LoadData();
    // The text is well-formed JSON, so its length is the only reason left for the pool to stay
    // absent.
    EXPECT_FALSE(mart().customerWishItemPoolInfo.has_value());
    EXPECT_TRUE(log.contains("bytes long", eng::LogLevel::Error));
    EXPECT_EQ(prefs().getString(PrefsDef::CUSTOMER_WISH_ITEN_POOL), huge);
    EXPECT_TRUE(prefs().sameValue(PrefsDef::CUSTOMER_WISH_ITEN_POOL, "customer_wish_item_pool.damaged"));
}

}  // namespace
