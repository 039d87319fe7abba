// Save-data migration: which steps run for which stored version, and what each step makes of old
// saves.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "StateFixture.h"
#include "platform/log/log.h"
#include "state/BootLaterSteps.h"
#include "state/DataVersionUpdateTool.h"
#include "state/DataVersionUpdates.h"
#include "state/SavedJson.h"

namespace {

// Reads the stored text and version directly from the store, so the tests see what a step wrote
// before any model has parsed it.
class MigrationTest : public StateTest {
protected:
    static std::string text(const char* key) { return prefs().getString(key); }
    // The fallback of -1 is not a number the tests give a step, so a missing version can't pass
    // for a stored one.
    static int version() { return prefs().getInt("DataUpdateVersion", -1); }
};

TEST_F(MigrationTest, FreshInstallStartsAtTheNewestVersionAndTouchesNothingElse) {
    // A leftover old count serves as bait: had step two run, it would have turned this into
    // shelf_box_info, which the test expects to be absent.
    prefs().setInt("tomato_cnt", 9);
    // With false the store counts as a fresh install, so the version goes straight to 3 without a
    // step running.
    BootLaterSteps::MigrateSaveData(false);
    EXPECT_EQ(version(), 3);
    EXPECT_FALSE(prefs().hasKey("shelf_box_info"));
    EXPECT_EQ(DataVersionUpdateTool::LatestNumber({}), DataVersionUpdateTool::DefaultNumber);
}

TEST_F(MigrationTest, StepsNewerThanTheStoredVersionRunOnceInOrder) {
    std::vector<int> ran;
    // The callback keeps n by value because it runs long after step() has returned; ran is shared
    // by reference, so the calls of all three steps land in one list in the order they happened.
    auto step = [&ran](int n) { return UpdateStruct(n, calleeVoid([&ran, n] { ran.push_back(n); })); };
    const std::vector<UpdateStruct> steps = {step(1), step(2), step(3)};

    DataVersionUpdateTool::RunSteps(steps);  // no version stored: all of them
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(version(), 3);
    DataVersionUpdateTool::RunSteps(steps);  // up to date: none
    EXPECT_EQ(ran.size(), 3u);

    ran.clear();
    // With 2 stored, steps 1 and 2 count as done and 3 alone runs: a step's number has to be above
    // the stored version, not equal to it.
    prefs().setInt("DataUpdateVersion", 2);
    DataVersionUpdateTool::RunSteps(steps);
    EXPECT_EQ(ran, (std::vector<int>{3}));
}

// The exception stays inside RunSteps, and step 3 is not tried after step 2 throws, since a later
// step may build on an earlier one. Version 1 remains stored, so the next start resumes with step
// 2.
TEST_F(MigrationTest, AFailingStepKeepsTheVersionOfTheStepsBeforeIt) {
    std::vector<int> ran;
    const std::vector<UpdateStruct> steps = {
        UpdateStruct(1, calleeVoid([&] { ran.push_back(1); })),
        UpdateStruct(2, calleeVoid([]() { throw std::runtime_error("boom"); })),
        UpdateStruct(3, calleeVoid([&] { ran.push_back(3); })),
    };
    // The capture has to exist before RunSteps, or the error line would be logged unseen.
    eng::LogCapture log;
    DataVersionUpdateTool::RunSteps(steps);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(version(), 1);
    EXPECT_TRUE(log.contains("step 2 failed", eng::LogLevel::Error));
}

// An old save through the boot: every step's transformation, then the models read the result.
TEST_F(MigrationTest, AnOldInstallIsBroughtToTheCurrentFormatAndLoads) {
    // The presence of this key is what marks the store as an old install in the MigrateSaveData
    // call below; its value plays no part there.
    prefs().setInt("cur_game_mode", 2);
    // The list holds 6 and 8 but neither 7 nor 110, so step one appends those two and leaves the
    // existing order alone.
    prefs().setString("finish_guides", "[1,2,6,8]");
    prefs().setString("finish_build_guides", "[201,301]");
    prefs().setString("finish_unlockbuilding_guides", "[5]");
    prefs().setInt("tomato_cnt", 10);  // level 0: 4 a box, 3 boxes
    prefs().setInt("egg_cnt", 20);     // more than fits: 12 kept
    prefs().setString("employee_hand_items", "[1,1,2]");
    prefs().setString("porter_hand_items", R"([{"id":1,"cnt":4},{"id":2,"cnt":3}])");
    // Old entries are a bare level per upgrade type. After step three, the same level is read back
    // through GetUpgradeLevel, with nothing paid towards the next one.
    prefs().setString("upgrade_info", R"({"12":2,"1":5})");

    BootLaterSteps::MigrateSaveData(prefs().hasKey("cur_game_mode"));

    EXPECT_EQ(version(), 3);
    EXPECT_EQ(text("finish_guides"), "[1,2,6,8,7,110]");
    EXPECT_EQ(text("finish_unlockbuilding_guides"), "[5,201,301]");  // the mark already there stays
    // The old single list of hand items becomes the first element of an outer list, and the porter
    // goods below are wrapped the same way.
    EXPECT_EQ(text("employee_hand_items"), "[[1,1,2]]");
    EXPECT_EQ(text("porter_hand_items"), R"([[{"id":1,"cnt":4},{"id":2,"cnt":3}]])");

    // SetUp loaded the models while the store was still empty, so they have to load again to see
    // the migrated text.
    mart().LoadData();
    using Boxes = std::vector<BoxItemInfo>;
    // Ten tomatoes at four a box give 4 + 4 + 2, so the last box is partly filled. Twenty eggs
    // fill all three boxes (3 x 4 = 12) and the other eight are dropped.
    EXPECT_EQ(mart().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO), (Boxes{{1, 4}, {1, 4}, {1, 2}}));
    EXPECT_EQ(mart().GetShelfBoxInfoList(MartBuilding::SHELF_EGG), (Boxes{{2, 4}, {2, 4}, {2, 4}}));
    EXPECT_TRUE(mart().GetShelfBoxInfoList(MartBuilding::SHELF_STEAK).empty());
    EXPECT_EQ(mart().GetUpgradeLevel(MartUpgradeType::TOMATO_SHELF_CAPACITY), 2);
    EXPECT_EQ(mart().GetUpgradeInfo(MartUpgradeType::TOMATO_SHELF_CAPACITY).paid, 0);
    EXPECT_EQ(mart().GetUpgradeLevel(static_cast<MartUpgradeType>(1)), 5);
}

// Calls step one directly, without the version check, so it can run several times in one test.
TEST_F(MigrationTest, StepOneCopiesBuildGuidesAndLeavesListsWithoutTheTomatoStep) {
    prefs().setString("finish_build_guides", "[7]");
    DataVersionUpdate1::Update();
    EXPECT_EQ(text("finish_unlockbuilding_guides"), "[7]");
    EXPECT_FALSE(prefs().hasKey("finish_guides"));

    prefs().setString("finish_guides", "[1, 2]");
    DataVersionUpdate1::Update();
    // A list without 6 gains no ids, but it is still parsed and written back: the space after the
    // comma is gone.
    EXPECT_EQ(text("finish_guides"), "[1,2]");
    prefs().setString("finish_guides", "[6,110,7]");
    DataVersionUpdate1::Update();
    // 7 and 110 are already present, so 8 is the single id added, at the end.
    EXPECT_EQ(text("finish_guides"), "[6,110,7,8]");
}

// The build-guide ids join the unlock set; marks already there (building ids and runner map numbers
// share the key) are never lost, and unreadable text on either side leaves the unlock set as stored.
TEST_F(MigrationTest, StepOneMergesBuildGuidesWithoutLosingUnlockMarks) {
    // Each row gives both stored lists and the merged text. The result comes out sorted and
    // without duplicates: 301 and 201 are stored as [201,301], and merging [201,2] into [2,201]
    // changes nothing.
    const struct {
        const char* build;
        const char* unlock;  // nullptr: no key
        const char* expected;
    } cases[] = {
        {"[301,201]", nullptr, "[201,301]"},
        {"[201]", "[2,110]", "[2,110,201]"},
        {"[201,2]", "[2,201]", "[2,201]"},
        {"[]", "[3]", "[3]"},
        {"not json", "[3]", "[3]"},
        {"[201]", "damaged", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " into " + (c.unlock ? c.unlock : "(none)"));
        // Without this, the marks written by one row would be merged into the next, and the row
        // with no key would find one.
        prefs().deleteKey("finish_unlockbuilding_guides");
        prefs().setString("finish_build_guides", c.build);
        if (c.unlock) prefs().setString("finish_unlockbuilding_guides", c.unlock);
        DataVersionUpdate1::Update();
        EXPECT_EQ(text("finish_unlockbuilding_guides"), c.expected);
        // The old key is read but not consumed, so its text has to be the same after the step.
        EXPECT_EQ(text("finish_build_guides"), c.build);
    }
}

// Text the steps cannot read, or that is already in the current form, stays exactly as stored.
TEST_F(MigrationTest, UnreadableOrCurrentTextIsLeftAsItIs) {
    // Pairs each key with the one step that handles it. The rows mix broken JSON, valid JSON of
    // the wrong shape, and text already in the new form.
    const struct {
        const char* key;
        const char* stored;
        void (*step)();
    } cases[] = {
        {"finish_guides", "not json", &DataVersionUpdate1::Update},
        {"finish_guides", R"({"a":1})", &DataVersionUpdate1::Update},
        {"employee_hand_items", "[[1,2],[3]]", &DataVersionUpdate2::Update},
        {"employee_hand_items", R"(["x"])", &DataVersionUpdate2::Update},
        {"porter_hand_items", R"([[{"id":1,"cnt":4}]])", &DataVersionUpdate2::Update},
        {"upgrade_info", R"({"12":{"level":2,"paid":0}})", &DataVersionUpdate3::Update},
        {"upgrade_info", "[1,2]", &DataVersionUpdate3::Update},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        prefs().setString(c.key, c.stored);
        c.step();
        // Compares the raw text, so even a harmless rewrite with other spacing would fail here.
        EXPECT_EQ(text(c.key), c.stored);
    }
}

// No tomato_cnt or egg_cnt is stored here. Step two must not treat absent counts as zero, or it
// would replace boxes already saved in the new form.
TEST_F(MigrationTest, StepTwoWithoutOldCountsKeepsCurrentShelfBoxes) {
    prefs().setString("shelf_box_info", R"({"301":[{"id":1,"cnt":3}]})");
    DataVersionUpdate2::Update();
    EXPECT_EQ(text("shelf_box_info"), R"({"301":[{"id":1,"cnt":3}]})");
}

}  // namespace
