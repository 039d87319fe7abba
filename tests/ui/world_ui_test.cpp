/*
 * Runs probes and their stage in a live world with an in-memory game. Each test describes its
 * objects as JSON, passes them to load(), advances 1/60 second frames with step(), then reads the
 * probe's widget and the stage singleton. Objects are fetched by name after loading. The tests
 * cover when a widget is made, how it follows its object's visibility and lifetime, and what
 * happens when the name or the stage is missing.
 */
#include <gtest/gtest.h>

#include "../game_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/gui.h"
#include "platform/log/log.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/MartWorldUIStage.h"
#include "ui/QelWorldUIProbe.h"
#include "ui/UITool.h"

namespace {

class WorldUiTest : public ::testing::Test {
protected:
    eng::World world;
    static void SetUpTestSuite() { registerAllComponents(); }
    // Packages are shared between tests, so they are cleared first; MartScene is loaded last,
    // since the clearing and the reset would otherwise come after it.
    void SetUp() override {
        gametest::FreshGameInMemory();
        world.makeActive();
        eng::gui::stageOf(world).setScreenSize(720, 1280);
        eng::gui::Packages::removeAll();
        UITool::Reset();
        UITool::LoadUIPackage("MartScene", true);
    }
    void TearDown() override {
        eng::gui::Packages::removeAll();
        UITool::Reset();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
    }
    // The result is nullptr in every case, so tests look objects up through world.find or probeOf.
    // A failed load is recorded but does not stop the test.
    eng::GameObject* load(const eng::Json& objects) {
        EXPECT_TRUE(world.loadSceneData(eng::Json{{"name", "T"}, {"objects", objects}}, "test"));
        return nullptr;
    }
    static eng::Json probe(const char* name, eng::Json pos, const char* comp = "MartFloorCntFrame") {
        return {{"name", name},
                {"position", pos},
                {"components", eng::Json::array({{{"type", "QelWorldUIProbe"}, {"packageName", "MartScene"}, {"componentName", comp}}})}};
    }
    // With a scale of 0.05, one world unit spans 1 / 0.05 = 20 UI units.
    static eng::Json stageObject() {
        return {{"name", "Stage"},
                {"components", eng::Json::array({{{"type", "WorldPanel"}, {"scale", 0.05}}, {{"type", "MartWorldUIStage"}}})}};
    }
    // Null stands both for a missing object and for an object without a probe of this type.
    QelWorldUIProbe* probeOf(const char* name) {
        eng::GameObject* go = world.find(name);
        return go ? go->getComponent<QelWorldUIProbe>() : nullptr;
    }
};

TEST_F(WorldUiTest, AProbeGetsItsWidgetOnceTheStageIsReadyAndReadingTwiceMakesOne) {
    load(eng::Json::array({stageObject(), probe("Shelf", {1, 2, 3})}));
    step();
    QelWorldUIProbe* p = probeOf("Shelf");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(QelWorldUIStageBase::inst() && QelWorldUIStageBase::inst()->isReady());
    eng::gui::Widget* w = p->ui();
    ASSERT_NE(w, nullptr);
    // The second read must return the widget already held; the child count below shows that no
    // spare one was added to the root.
    EXPECT_EQ(p->ui(), w);
    EXPECT_NE(dynamic_cast<UI::MartScene::UIMartFloorCntFrame*>(w), nullptr);
    EXPECT_EQ(QelWorldUIStageBase::inst()->root()->numChildren(), 1);
    // Placed at the root's local of its world position, y negated.
    const eng::Vec3 local = QelWorldUIStageBase::inst()->WorldPos2Local({1, 2, 3});
    EXPECT_FLOAT_EQ(w->x(), local.x);
    EXPECT_FLOAT_EQ(w->y(), local.y);
    // World y 2 becomes -2 / 0.05 = -40; the tolerance absorbs float rounding.
    EXPECT_NEAR(local.y, -2 / 0.05f, 1e-3);
}

TEST_F(WorldUiTest, HidingAndDestroyingTheObjectHidesAndDisposesTheWidget) {
    load(eng::Json::array({stageObject(), probe("Shelf", {0, 0, 0})}));
    step();
    QelWorldUIProbe* p = probeOf("Shelf");
    // A handle rather than a raw pointer, because the widget is freed before the last check.
    eng::Handle<eng::gui::Widget> w(p->ui());
    ASSERT_TRUE(w.alive());
    p->gameObject().setActive(false);
    EXPECT_FALSE(w->visible());
    p->gameObject().setActive(true);
    EXPECT_TRUE(w->visible());
    world.destroy(&p->gameObject());
    step(2);  // disposed when the object goes, freed by the next UI update
    EXPECT_FALSE(w.alive());
}

// The two names fail at different points: the probe itself rejects the empty one, while the
// unknown one reaches the stage and finds no package item.
TEST_F(WorldUiTest, EmptyOrUnknownComponentNamesMakeNoWidget) {
    load(eng::Json::array({stageObject(), probe("A", {0, 0, 0}, ""), probe("B", {0, 0, 0}, "NoSuchItem")}));
    step();
    EXPECT_EQ(probeOf("A")->ui(), nullptr);
    EXPECT_EQ(probeOf("B")->ui(), nullptr);
    EXPECT_EQ(QelWorldUIStageBase::inst()->root()->numChildren(), 0);
}

TEST_F(WorldUiTest, AProbeWithoutAnyStageLogsAndKeepsNoWidget) {
    // Capturing starts before the load so that the warning raised when the probe starts is caught.
    eng::LogCapture log;
    load(eng::Json::array({probe("Lonely", {0, 0, 0})}));
    step();
    EXPECT_EQ(probeOf("Lonely")->ui(), nullptr);
    EXPECT_TRUE(log.contains("no world UI stage for Lonely", eng::LogLevel::Warning));
}

TEST_F(WorldUiTest, ASecondStageRemovesItselfAndTheFirstPersists) {
    load(eng::Json::array({stageObject()}));
    step();
    QelWorldUIStageBase* first = QelWorldUIStageBase::inst();
    ASSERT_NE(first, nullptr);
    // The second load brings another Stage object. The new probe must still land under the first
    // stage's root.
    load(eng::Json::array({stageObject(), probe("Shelf", {0, 0, 0})}));
    step();
    EXPECT_EQ(QelWorldUIStageBase::inst(), first);
    ASSERT_NE(probeOf("Shelf")->ui(), nullptr);
    EXPECT_EQ(probeOf("Shelf")->ui()->parent(), first->root());
}

TEST_F(WorldUiTest, ABillboardProbeStaysPutOnAStepOfZero) {
    // The billboard update returns early without a main camera, so the scene has to supply one.
    load(eng::Json::array({stageObject(),
                           {{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {0, 10, -10}},
                            {"components", eng::Json::array({{{"type", "Camera"}}})}},
                           {{"name", "Head"},
                            {"position", {0, 0, 0}},
                            {"components", eng::Json::array({{{"type", "BillboardWorldUIProbe"}, {"packageName", "MartScene"},
                                                              {"componentName", "MartFloorCntFrame"}}})}}}));
    // These frames let the first late update snap the smoothed position to the object, giving a
    // settled starting point.
    step(2);
    auto* p = world.find("Head")->getComponent<BillboardWorldUIProbe>();
    eng::gui::Widget* w = p->ui();
    ASSERT_NE(w, nullptr);
    const eng::Vec2 before = w->position();
    p->transform().setPosition({5, 0, 0});
    world.time().timeScale = 0;
    step(3);
    EXPECT_EQ(w->position().x, before.x);
    world.time().timeScale = 1;
    // Thirty frames last 0.5 seconds, 25 times the 0.02 smoothing time, so the widget should be
    // within half a UI unit of 5 / 0.05 = 100.
    step(30);
    EXPECT_NEAR(w->x(), QelWorldUIStageBase::inst()->WorldPos2Local({5, 0, 0}).x, 0.5f);
}

}  // namespace
