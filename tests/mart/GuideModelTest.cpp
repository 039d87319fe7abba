// The guide's saved state: loading, saving as steps finish, damaged saves and the hint event.
#include "mart/GuideModel.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/msg_type.h"
#include "platform/prefs/prefs.h"
#include "state/BootLaterSteps.h"
#include "mart/register_guide.h"

namespace {

// The model and the store are singletons that outlive a test. SetUp therefore opens an empty
// memory store first and then loads the model from it, which clears the sets and the hint an
// earlier test left.
class GuideModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::instance().openMemory();
        model().LoadData();
    }
    static GuideModel& model() { return GuideModel::inst(); }
    static eng::Prefs& prefs() { return eng::Prefs::instance(); }
    static std::string text(const char* key) { return prefs().getString(key); }
};

TEST_F(GuideModelTest, FreshInstallHasNothingFinishedAndNoHint) {
    EXPECT_TRUE(model().setFinishedGuides.empty());
    EXPECT_TRUE(model().setFinishedBuildGuides.empty());
    EXPECT_TRUE(model().setFinishedUnlockBuildGuides.empty());
    EXPECT_EQ(model().currUIGuideId(), GuideId::NONE);
    EXPECT_FALSE(model().HasAllNewbieGuideFinish());
}

TEST_F(GuideModelTest, FinishedStepsSaveAscendingAndLoadBack) {
    model().SetGuideFinish(GuideId::GUIDE_CHECKOUT);
    model().SetGuideFinish(GuideId::GUIDE_TAKE_MONEY);
    EXPECT_FALSE(prefs().hasKey("finish_guides"));  // setting alone does not save
    model().SaveFinishedGuides();
    EXPECT_EQ(text("finish_guides"), "[1,3]");

    // Finished in the order 301, 201 but stored as [201,301]: the text is sorted by number, not by
    // time.
    model().SetNewBuildGuideFinish(MartBuilding::SHELF_TOMATO);
    model().SetNewBuildGuideFinish(MartBuilding::PRODUCT_TOMATO);
    model().SaveFinishedNewBuildGuides();
    EXPECT_EQ(text("finish_build_guides"), "[201,301]");

    // Map numbers of the pick-up-tomato step share the unlock key with building ids.
    model().SetUnlockBuildGuideFinish(MartBuilding::PRODUCT_TOMATO);
    model().SaveFinishedUnlockBuildGuides();
    // The map number joins 201 in the same set, so this save writes both; 2 comes first although
    // it was added last.
    model().SetPickUpTomatoGuideFinish(2);
    model().SaveFinishedPickUpTomatoGuides();
    EXPECT_EQ(text("finish_unlockbuilding_guides"), "[2,201]");

    // Without this load the checks below would be answered by the sets still in memory and would
    // say nothing about the stored text.
    model().LoadData();
    EXPECT_TRUE(model().HasGuideFinish(GuideId::GUIDE_TAKE_MONEY));
    EXPECT_TRUE(model().HasGuideFinish(GuideId::GUIDE_CHECKOUT));
    EXPECT_FALSE(model().HasGuideFinish(GuideId::GUIDE_UNLOCK_TOMATO_PRODUCT));
    EXPECT_TRUE(model().HasNewBuildGuideFinish(MartBuilding::SHELF_TOMATO));
    EXPECT_TRUE(model().HasUnlockBuildGuideFinish(MartBuilding::PRODUCT_TOMATO));
    EXPECT_TRUE(model().HasPickUpTomatoGuideFinish(2));
    EXPECT_FALSE(model().HasPickUpTomatoGuideFinish(1));
    // 301 is in the set of new-building hints but not in the unlock set; the two are kept apart.
    EXPECT_FALSE(model().HasUnlockBuildGuideFinish(MartBuilding::SHELF_TOMATO));
}

// Text that cannot be read is logged, read as an empty set and never written over, even when steps
// finish later in the session; the other keys load and save as usual.
TEST_F(GuideModelTest, UnreadableSavedSetIsKeptAsStored) {
    // One entry of the wrong type spoils the whole list: [1,"x"] is read as an empty set, not as a
    // set holding 1.
    const char* damaged[] = {"not json", R"({"a":1})", R"([1,"x"])", ""};
    for (const char* stored : damaged) {
        SCOPED_TRACE(std::string("stored: ") + stored);
        prefs().setString("finish_guides", stored);
        // Written again in each round, because the round before saved [201,202] under this key.
        prefs().setString("finish_build_guides", "[202]");
        model().LoadData();
        EXPECT_TRUE(model().setFinishedGuides.empty());
        EXPECT_TRUE(model().HasNewBuildGuideFinish(MartBuilding::PRODUCT_EGG));
        // Puts a step into the set in memory, so the save that follows has something to write and
        // the unchanged text shows that it was held back.
        model().SetGuideFinish(GuideId::GUIDE_TAKE_MONEY);
        model().SaveFinishedGuides();
        EXPECT_EQ(text("finish_guides"), stored);
        model().SetNewBuildGuideFinish(MartBuilding::PRODUCT_TOMATO);
        model().SaveFinishedNewBuildGuides();
        // The readable key is the counterpart: the loaded 202 and the new 201 are both written.
        EXPECT_EQ(text("finish_build_guides"), "[201,202]");
    }
}

TEST_F(GuideModelTest, HintChangeRaisesOnlyOnADifferentValue) {
    int raised = 0;
    // Kept in a variable because the same callback is needed again to unsubscribe.
    calleeVoid handler([&] { ++raised; });
    MsgType::CURR_UI_GUIDE_CHANGE += handler;
    model().setCurrUIGuideId(GuideId::GUIDE_UPGRADE);
    model().setCurrUIGuideId(GuideId::GUIDE_UPGRADE);
    EXPECT_EQ(raised, 1);
    model().setCurrUIGuideId(GuideId::NONE);
    EXPECT_EQ(raised, 2);
    // The event is shared and the handler refers to a local counter, so it has to be taken off
    // before the test returns.
    MsgType::CURR_UI_GUIDE_CHANGE -= handler;
    model().setCurrUIGuideId(GuideId::GUIDE_UPGRADE);
    model().LoadData();  // loading resets the hint
    EXPECT_EQ(model().currUIGuideId(), GuideId::NONE);
}

TEST_F(GuideModelTest, NewbieGuideEndsAtItsMarkOrWhenEveryStepIsDone) {
    model().SetGuideFinish(GuideId::GUIDE_NEWBIE_FINISH);
    EXPECT_TRUE(model().HasAllNewbieGuideFinish());
    // Replaces the whole set, so the finish mark from above is gone too. 0 to 10 and 201 are not
    // enough; with 110 added the answer turns true, even though 0 is taken out, so 0 is not
    // required.
    model().setFinishedGuides = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 201};
    EXPECT_FALSE(model().HasAllNewbieGuideFinish());
    model().setFinishedGuides.insert(110);
    model().setFinishedGuides.erase(0);
    EXPECT_TRUE(model().HasAllNewbieGuideFinish());
}

TEST_F(GuideModelTest, BootLoadsTheModelThroughItsHookOnceRegistered) {
    // Stored after SetUp has loaded the model, so the finished step checked below can come only
    // from the load made through the hook.
    prefs().setString("finish_guides", "[1,2]");
    registerMartGuideComponents();
    BootLaterSteps::LoadGuideModel();
    EXPECT_TRUE(model().HasGuideFinish(GuideId::GUIDE_UNLOCK_TOMATO_PRODUCT));
}

TEST_F(GuideModelTest, NamesRoundTrip) {
    for (int v : {0, 1, 5, 10, 110, 201}) {
        GuideId id{};
        ASSERT_TRUE(GuideIdFromName(GuideIdName(static_cast<GuideId>(v)), id)) << v;
        EXPECT_EQ(static_cast<int>(id), v);
    }
    // Filled beforehand so the test can tell that an unknown name leaves the output as it was.
    GuideId id = GuideId::GUIDE_CONVERT;
    EXPECT_FALSE(GuideIdFromName("GUIDE_NOPE", id));
    EXPECT_EQ(id, GuideId::GUIDE_CONVERT);
}

}  // namespace
