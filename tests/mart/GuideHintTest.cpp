// The guide's building hints over real unlock slots: which pad each check picks, and how the wait
// for an unlock ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mart/GuideModel.h"
#include "mart/GuideTasks.h"
#include "mart/SlotBase.h"
#include "mart/register_slots.h"
#include "mart_test_support.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/bt/bt_tree_asset.h"
#include "platform/log/log.h"
#include "platform/path/path.h"
#include "state/MartModel.h"

namespace {

using marttest::Json;
using marttest::Obj;
using marttest::Ref;
using marttest::With;

// Builds the scene data of one unlock slot: a root with the SlotBase component and two children,
// the building and its pad. The references are paths, so they must match the child names; id 201
// gives Slot_201/Building_201 and Slot_201/Pad_201. The ids in pre are the slots that must be
// unlocked first.
Json SlotData(int id, int cost, std::vector<int> pre) {
    const std::string root = "Slot_" + std::to_string(id);
    Json o = Obj(root);
    With(o, Json{{"type", "SlotBase"},
                 {"_objHost", Ref(root + "/Building_" + std::to_string(id))},
                 {"_objUnlocker", Ref(root + "/Pad_" + std::to_string(id))},
                 {"_info", Json{{"slotId", id}, {"cost", cost}, {"arrPreSlot", pre}}}});
    marttest::Child(o, Obj("Building_" + std::to_string(id)));
    marttest::Child(o, Obj("Pad_" + std::to_string(id)));
    return o;
}

// Puts four slots into a world of its own for a test. Run hangs a tree on a new object and ticks
// it once, and the test then reads the tree's result and the variables its tasks wrote.
class GuideHintTest : public ::testing::Test {
protected:
    eng::World world;

    GuideHintTest() {
        // The component and task types are registered before any data is loaded, since the scene
        // and the trees refer to them by type name.
        marttest::RegisterComponents();
        eng::registerPathComponents();
        eng::registerBtComponents();
        registerMartSlotComponents();
        registerGuideTasks();
        marttest::FreshGame();
        GuideModel::inst().LoadData();
        // The tomato stand costs 10, the egg stand 10, the steak stand needs the egg stand, the
        // tomato box shelf needs the tomato stand.
        std::vector<Json> objects = {SlotData(201, 10, {}), SlotData(202, 10, {}), SlotData(203, 10, {202}),
                                     SlotData(301, 20, {201})};
        Json grid = Obj("PathFinder");
        With(grid, Json{{"type", "PathGrid"}, {"width", 8}, {"depth", 8}});
        objects.push_back(grid);
        EXPECT_TRUE(world.loadSceneData(Json{{"objects", objects}}, "hints"));
        world.frame(marttest::kStep);
        // Comes after the load, when all four slots exist, because 203 and 301 depend on other
        // slots.
        SlotBase::InitAllSlotState();
    }

    // A tree of `root` on a fresh object, with the hint variables; started.
    eng::BehaviourTree* Run(const Json& root) {
        std::string error;
        auto asset = eng::BtTreeAsset::parse(
            Json{{"variables", {{"buildId", "SharedBuildingId"}, {"buildTrans", "Transform"}, {"other", "SharedBuildingId"}}},
                 {"root", root}},
            "HintTest", &error);
        EXPECT_TRUE(asset) << error;
        auto* bt = world.createObject("Guide")->addComponent<eng::BehaviourTree>();
        // Turned off before the tree is set, so the tree starts in the explicit call below and its
        // first tick has been made when Run returns.
        bt->startWhenEnabled_ = false;
        bt->setTree(asset);
        bt->start();
        bt->tick();
        return bt;
    }
    // Binds the task's outputs to the tree variables of the same names; Picked reads the choice
    // back from there.
    static Json Check(const char* type) {
        return Json{{"type", type}, {"buildId", {{"var", "buildId"}}}, {"buildTrans", {{"var", "buildTrans"}}},
                    {"updateIntv", 0}};
    }
    // Reads 0 when nothing was picked or the pick was cleared; no slot here has that id.
    static int Picked(eng::BehaviourTree* bt) { return static_cast<int>(bt->getVariable<MartBuilding>("buildId")); }
};

TEST_F(GuideHintTest, NewBuildingHintSkipsTheEggStandAndBuildingsNotOffered) {
    eng::BehaviourTree* bt = Run(Check("CheckGuideNewBuilding"));
    EXPECT_EQ(Picked(bt), 201);
    const auto* pad = bt->findVariable<eng::Handle<eng::Transform>>("buildTrans");
    // Both the variable and the object its handle refers to may be absent, so the test stops here
    // before following them.
    ASSERT_TRUE(pad && pad->get());
    EXPECT_EQ(pad->get()->gameObject().name(), "Pad_201");

    // This marks the hint as done but does not unlock 201, so 301 still waits for it.
    GuideModel::inst().SetNewBuildGuideFinish(MartBuilding::PRODUCT_TOMATO);
    eng::BehaviourTree* next = Run(Check("CheckGuideNewBuilding"));
    EXPECT_EQ(next->lastResult(), eng::TaskStatus::Failure) << "202 is never hinted; 203 and 301 wait for prerequisites";
    EXPECT_EQ(Picked(next), 0);
    // A building passed over for its prerequisites must not be marked, or its hint would be
    // skipped once it is on offer.
    EXPECT_FALSE(GuideModel::inst().HasNewBuildGuideFinish(MartBuilding::PRODUCT_STEAK));
}

TEST_F(GuideHintTest, MoneyHintsPickByBalanceAndThePile) {
    // The cheapest slots cost 10, so a balance of 9 buys nothing. At 10 both 201 and 202 are
    // affordable, and 201 is picked.
    const struct {
        const char* type;
        int balance;
        int picked;
    } cases[] = {
        {"CheckHasMoneyGuideUnlock", 9, 0},
        {"CheckHasMoneyGuideUnlock", 10, 201},
        {"CheckHasMoneyUnlockAfterTakeMoney", 10, 0},  // the balance alone covers it; no pile here
        {"CheckHasMoneyUnlockAfterTakeMoney", 9, 0},   // no pile to take money from
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " with " + std::to_string(c.balance));
        // Has to be set before Run, because the check is made in the tick inside it.
        MartModel::inst().setMoneyCnt(c.balance);
        EXPECT_EQ(Picked(Run(Check(c.type))), c.picked);
    }
}

// Exactly the rest of the price keeps the wait running; spending it elsewhere ends the wait with
// failure and clears both hint variables; an unlock ends it with success.
TEST_F(GuideHintTest, WaitBuildingUnlockRunsWhileTheBalanceCoversTheRest) {
    MartModel::inst().setMoneyCnt(10);
    // Both tasks share buildId: the check writes its pick there and the wait then reads it. The
    // order of the children matters for that reason.
    const Json tree = Json{{"type", "Sequence"}, {"children", Json::array({Check("CheckHasMoneyGuideUnlock"),
        {{"type", "WaitBuildingUnlock"}, {"buildId", {{"var", "buildId"}}}, {"takeMoneyGuideBuildId", {{"var", "other"}}}}})}};
    eng::BehaviourTree* bt = Run(tree);
    EXPECT_TRUE(bt->isRunning());
    EXPECT_EQ(Picked(bt), 201);
    // Nothing has been paid towards 201, so the rest is still 10 and a balance of 4 no longer
    // covers it.
    MartModel::inst().setMoneyCnt(4);
    bt->tick();
    EXPECT_EQ(bt->lastResult(), eng::TaskStatus::Failure);
    EXPECT_EQ(Picked(bt), 0);

    MartModel::inst().setMoneyCnt(10);
    // The failed wait does not use up the hint: with 10 back in hand, a new tree picks a building
    // and waits again.
    eng::BehaviourTree* again = Run(tree);
    ASSERT_TRUE(again->isRunning());
    SlotBase::GetSlotBase(MartBuilding::PRODUCT_TOMATO)->UnlockSlot();
    again->tick();
    EXPECT_EQ(again->lastResult(), eng::TaskStatus::Success);
    EXPECT_EQ(Picked(again), 0);
}

TEST_F(GuideHintTest, MissingSlotsAreLoggedAndNeutral) {
    // Must exist before Run, since both tasks already log during the tick made there.
    eng::LogCapture log;
    eng::BehaviourTree* bt = Run(Json{{"type", "Sequence"}, {"children", Json::array({
        {{"type", "ActiveBuilding"}, {"buildingId", 205}, {"active", false}},
        {{"type", "WaitBuildingUnlock"}, {"buildId", "PRODUCT_FRIED_EGG"}, {"takeMoneyGuideBuildId", {{"var", "other"}}}}})}});
    // The second warning shows that the sequence went past ActiveBuilding, so a slot that is not
    // there does not fail that task. The failure of the tree comes from WaitBuildingUnlock.
    EXPECT_EQ(bt->lastResult(), eng::TaskStatus::Failure);
    EXPECT_TRUE(log.contains("@ActiveBuilding no slot or host", eng::LogLevel::Warning));
    EXPECT_TRUE(log.contains("@WaitBuildingUnlock no unlock slot", eng::LogLevel::Warning));
}

}  // namespace
