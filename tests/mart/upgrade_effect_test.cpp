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
#include "tests/mart/mart_test_support.h"

namespace {

using namespace marttest;

class UpgradeEffectTest : public ShopTest {
protected:
    UpgradeEffectTest() { registerGuideTasks(); }
    int closes = 0;
    calleeVoid onClose = calleeVoid([this] { ++closes; });
    void SetUp() override { MsgType::CLOSE_UPGRADE_WINDOW += onClose; }
    void TearDown() override { MsgType::CLOSE_UPGRADE_WINDOW -= onClose; }

    // The camera branch as the guide tree has it: fly to "dynamicTrans", stay, fly back, report.
    GuideManager* GuideWithCamera() {
        const Json flight = Json::array({
            {{"type", "Inverter"}, {"child", {{"type", "IsNull"}, {"variable", {{"var", "dynamicTrans"}}}}}},
            {{"type", "CameraGuider"}, {"tlTarget", {{"var", "dynamicTrans"}}}, {"back", false}, {"fromPlayerStart", true},
             {"tlCameraFollowOnEnd", {{"var", "dynamicTrans"}}}},
            {{"type", "SendEvent"}, {"event", "DG_CameraStay"}},
            {{"type", "Wait"}, {"seconds", 0.5}},
            {{"type", "GetPlayerTrans"}, {"player", {{"var", "player"}}}},
            {{"type", "CameraGuider"}, {"tlTarget", {{"var", "player"}}}, {"back", false}, {"fromPlayerStart", false},
             {"tlCameraFollowOnEnd", {{"var", "player"}}}},
            {{"type", "CameraFollowTarget"}, {"target", {{"var", "player"}}}},
            {{"type", "SendEvent"}, {"event", "DG_CameraBack"}},
            {{"type", "SetSharedTransform"}, {"targetValue", {{"var", "none"}}}, {"targetVariable", {{"var", "dynamicTrans"}}}}});
        std::string error;
        auto asset = eng::BtTreeAsset::parse(
            Json{{"variables", {{"dynamicTrans", "Transform"}, {"player", "Transform"}, {"none", "Transform"}}},
                 {"root", {{"type", "Repeat"}, {"child", {{"type", "Sequence"}, {"children", flight}}}}}},
            "UpgradeEffectTest", &error);
        EXPECT_TRUE(asset) << error;
        eng::GameObject* g = world.createObject("Guide");
        auto* bt = g->addComponent<eng::BehaviourTree>();
        bt->startWhenEnabled_ = false;
        bt->setTree(asset);
        auto* manager = g->addComponent<GuideManager>();
        eng::GameObject* p = world.createObject("Probe");
        auto* probe = p->addComponent<GuideCamProbe>();
        probe->_delay = 0.1f;
        probe->_maxDur = 0.3f;
        manager->probeCamGuide = eng::Handle<GuideCamProbe>(probe);
        Step(world);
        manager->Init();
        Step(world, 3);
        return manager;
    }
    Shop StartWithCamera() {
        Shop s = Start();
        eng::GameObject* camObj = world.createObject("MainCam", &s.rig->transform());
        auto* cam = camObj->addComponent<eng::Camera>();
        cam->makeMain();
        cam->setPixelSize(400, 800);
        camObj->transform().setPosition(eng::Vec3{0, 10, -8});
        camObj->transform().lookAt(eng::Vec3{0, 0, 0});
        GuideModel::inst().LoadData();
        return s;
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
