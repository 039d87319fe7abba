// The real UI packages against their typed bindings: every bound item builds as its class with
// every field present and of the declared kind.
#include <gtest/gtest.h>

#include "platform/gui/gui.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/Main/MainBinder.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/Preload/PreloadBinder.h"
#include "ui/UITool.h"

namespace {

// Each test starts from freshly loaded copies of the four real packages. The stage is a member, so
// it is still alive when TearDown removes the packages.
struct RealPackages : ::testing::Test {
    eng::gui::Stage stage;
    void SetUp() override {
        eng::Resources::setRoot(MART_ASSETS);
        // Packages and UITool keep static state, so whatever an earlier test in the same process
        // left is cleared before anything is bound or added.
        eng::gui::Packages::removeAll();
        UITool::Reset();
        stage.setScreenSize(720, 1280);
        UI::Gears::GearsBinder::BindAll();
        UI::Preload::PreloadBinder::BindAll();
        UI::Main::MainBinder::BindAll();
        UI::MartScene::MartSceneBinder::BindAll();
        for (const char* name : {"Preload", "Gears", "Main", "MartScene"}) {
            std::string error;
            // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with
            // only some of the packages loaded.
            ASSERT_NE(eng::gui::Packages::add(std::string("UI/") + name, &error), nullptr) << name << ": " << error;
        }
    }
    void TearDown() override { eng::gui::Packages::removeAll(); }
};

TEST_F(RealPackages, EveryBoundItemBuildsAsItsClassWithEveryField) {
    int built = 0;
    for (const auto* items : {&UI::Preload::PreloadBinder::Items(), &UI::Gears::GearsBinder::Items(),
                              &UI::Main::MainBinder::Items(), &UI::MartScene::MartSceneBinder::Items()}) {
        for (const BoundItem& b : *items) {
            // Names the item in every failure below; without it a mismatch could not be told apart
            // among dozens of loop passes.
            SCOPED_TRACE(b.packageName + "/" + b.itemName);
            EXPECT_EQ(eng::gui::Packages::url(b.packageName, b.itemName), b.url);
            eng::gui::Widget* w = b.create(stage);
            // A null widget ends the whole test, because the next line dereferences it. The other
            // checks are non-fatal, so one run lists every item with missing fields.
            ASSERT_NE(w, nullptr) << b.className << " did not build";
            EXPECT_EQ(b.missingFields(*w), std::vector<std::string>{});
            w->dispose();
            ++built;
        }
    }
    // 77 items in all. Without this total an empty item list would pass, as the loop would have
    // nothing to check. Binding or dropping an item in any of the four binders means changing the
    // sum.
    EXPECT_EQ(built, 4 + 6 + 13 + 54);
}

TEST_F(RealPackages, HudButtonsAreTypedUpgradeButtonsWithTheirController) {
    // The cast gives null both when nothing was built and when the widget is not of the bound
    // class, so the one check after it covers both.
    auto* hud = dynamic_cast<UI::MartScene::UIMartSceneFrame*>(
        eng::gui::Packages::create(stage, "MartScene", "MartSceneFrame"));
    ASSERT_NE(hud, nullptr);
    for (auto* btn : {hud->btnUpgradeCharacter.get(), hud->btnUpgradeBuilding.get()}) {
        ASSERT_NE(btn, nullptr);
        EXPECT_NE(btn->ctrlUpgradeGroup, nullptr);
    }
    EXPECT_EQ(hud->btnUpgradeBuilding->ctrlUpgradeGroup->selectedPage(), "building");
    // The counters are the Gears package's currency components, the diamond one on its page.
    auto* diamond = dynamic_cast<UI::Gears::UICurrencyCom*>(hud->comDiamond.get());
    ASSERT_NE(diamond, nullptr);
    // No code here selects the page, so "diamond" has to come from building the frame itself.
    EXPECT_EQ(diamond->ctrlCurrencyType->selectedPage(), "diamond");
}

TEST_F(RealPackages, ListItemsOfTheUpgradeListAreBuiltAsTheirClass) {
    auto* f = dynamic_cast<UI::MartScene::UIMartUpgradeFrame*>(eng::gui::Packages::create(stage, "MartScene", "MartUpgradeFrame"));
    ASSERT_NE(f, nullptr);
    // The list holds the children it is asked for, so the count is set before child 0 is read.
    f->lstUpgrade->setNumItems(2);
    auto* item = dynamic_cast<UI::MartScene::UIMartUpgradeListItem*>(f->lstUpgrade->childAt(0));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->comUpgrade.get(), nullptr);
}

TEST_F(RealPackages, HeadIconPagesFollowTheCharacterType) {
    auto* floor = dynamic_cast<UI::MartScene::UIMartEmployeeUnlockFloor*>(
        eng::gui::Packages::create(stage, "MartScene", "MartEmployeeUnlockFloor"));
    ASSERT_NE(floor, nullptr);
    using F = UI::MartScene::UIMartEmployeeUnlockFloor;
    // The page name is the type's name followed by the index plus one: porter 0 gives "Porter1",
    // employee 1 gives "Employee2".
    floor->UpdateCharacterHeadIcon(F::kPorter, 0);
    EXPECT_EQ(floor->ctrlIcon->selectedPage(), "Porter1");
    floor->UpdateCharacterHeadIcon(F::kEmployee, 1);
    EXPECT_EQ(floor->ctrlIcon->selectedPage(), "Employee2");
    // A type without head icons leaves the page alone. Running it after the employee case makes a
    // reset to another page visible.
    floor->UpdateCharacterHeadIcon(0 /* customer */, 0);
    EXPECT_EQ(floor->ctrlIcon->selectedPage(), "Employee2");
}

TEST_F(RealPackages, BindingTwiceKeepsTheClass) {
    // SetUp has bound this package already, so this is the second binding.
    UI::MartScene::MartSceneBinder::BindAll();
    auto* w = eng::gui::Packages::create(stage, "MartScene", "MartCntCom");
    EXPECT_NE(dynamic_cast<UI::MartScene::UIMartCntCom*>(w), nullptr);
}

TEST_F(RealPackages, EveryUnlockPadPageHasItsBuildingIcon) {
    auto* icon = dynamic_cast<UI::MartScene::UIMartUnlockBuildingIcon*>(
        eng::gui::Packages::create(stage, "MartScene", "MartUnlockBuildingIcon"));
    ASSERT_NE(icon, nullptr);
    auto* loader = dynamic_cast<eng::gui::Loader*>(icon->child("icon"));
    ASSERT_NE(loader, nullptr);
    for (const char* page : {"101", "106", "109", "120", "201", "218", "301", "309", "401"}) {
        icon->ctrlBuilding->setSelectedPage(page);
        // Reading the page back shows that the switch took, so the loader check speaks of this
        // page and not of the one before.
        EXPECT_EQ(icon->ctrlBuilding->selectedPage(), page);
        EXPECT_FALSE(loader->source().empty()) << page;
    }
}

TEST_F(RealPackages, ButtonIconsResolve) {
    auto* btn = eng::gui::Packages::create(stage, "MartScene", "SettingButton");
    auto* p = dynamic_cast<eng::gui::Panel*>(btn);
    ASSERT_NE(p, nullptr);
    auto* gear = dynamic_cast<eng::gui::Loader*>(p->child("imgGear"));
    ASSERT_NE(gear, nullptr);
    // The url goes into the message because an empty source alone does not tell which reference
    // failed to resolve.
    EXPECT_FALSE(gear->source().empty()) << "[" << gear->url() << "]";
    EXPECT_TRUE(gear->visible());
}

}  // namespace
