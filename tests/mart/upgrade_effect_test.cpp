// The upgrade effect with the guide's camera branch: the screen UI hides while the camera flies to
// the upgraded player and shows again when it is back, and also when the guide goes mid-flight.
#include <gtest/gtest.h>

#include <string>

#include "foundation/msg_type.h"
#include "mart/GuideCamProbe.h"
#include "mart/GuideManager.h"
#include "mart/GuideModel.h"
#include "mart/GuideTasks.h"
#include "mart/MartUpgradeEffect.h"
#include "mart/register_guide.h"
#include "platform/bt/bt_tree_asset.h"
#include "platform/camera/camera.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/panel.h"
#include "platform/gui/stage.h"
#include "tests/mart/guide_test_support.h"

namespace {

using namespace marttest;

class UpgradeEffectTest : public GuideShopTest {
protected:
    UpgradeEffectTest() { registerGuideTasks(); }
    int closes = 0;
    calleeVoid onClose = calleeVoid([this] { ++closes; });
    void SetUp() override { MsgType::CLOSE_UPGRADE_WINDOW += onClose; }
    void TearDown() override { MsgType::CLOSE_UPGRADE_WINDOW -= onClose; }

    // The guide with the camera branch, started.
    GuideManager* GuideWithCamera() {
        GuideManager* manager = Guide(CameraFlightTree());
        manager->Init();
        Step(world, 3);
        return manager;
    }
    bool uiShown() { return eng::gui::stageOf(world).root().visible(); }
};

TEST_F(UpgradeEffectTest, TheUiHidesWhileTheCameraFliesAndShowsWhenItIsBack) {
    Shop s = StartWithCamera();
    GuideWithCamera();
    ASSERT_EQ(MartUpgradeEffect::Show(MartUpgradeType::PLAYER_CARRY), MartUpgradeEffect::Result::Flying);
    EXPECT_FALSE(uiShown());
    ASSERT_TRUE(RunUntil(world, [&] { return closes > 0; }, 5.0));
    EXPECT_TRUE(uiShown());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(s.rig->GetTarget(), &s.player->transform());
}

TEST_F(UpgradeEffectTest, AGuideGoneMidFlightGivesTheUiBack) {
    StartWithCamera();
    GuideManager* g = GuideWithCamera();
    ASSERT_EQ(MartUpgradeEffect::Show(MartUpgradeType::PLAYER_CARRY), MartUpgradeEffect::Result::Flying);
    EXPECT_FALSE(uiShown());
    world.destroy(&g->gameObject());
    Step(world, 2);
    EXPECT_TRUE(uiShown()) << "the interface is never lost for good";
    EXPECT_EQ(closes, 0);
}

}  // namespace
