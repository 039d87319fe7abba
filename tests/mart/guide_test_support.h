#pragma once
// The guide's tests: the shop started with a main camera over the player and the guide table
// loaded, guide objects built from a tree, and the camera branch the guide tree flies with.
#include <string>

#include "mart/GuideCamProbe.h"
#include "mart/GuideManager.h"
#include "mart/GuideModel.h"
#include "platform/bt/bt_tree_asset.h"
#include "platform/camera/camera.h"
#include "tests/mart/mart_test_support.h"

namespace marttest {

// The camera branch as the guide tree has it: fly to "dynamicTrans", stay, fly back, report.
inline Json CameraFlightTree() {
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
    return Json{{"variables", {{"dynamicTrans", "Transform"}, {"player", "Transform"}, {"none", "Transform"}}},
                {"root", {{"type", "Repeat"}, {"child", {{"type", "Sequence"}, {"children", flight}}}}}};
}

class GuideShopTest : public ShopTest {
protected:
    // A guide object with the tree `data` (not started) and a probe; the shop started.
    GuideManager* Guide(const Json& data) {
        std::string error;
        auto asset = eng::BtTreeAsset::parse(data, "GuideTest", &error);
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
};

}  // namespace marttest
