// Unlock slots: the three states derived from the saved record and the prerequisites, the cascade
// through free slots, what UnlockSlot does (save, event, pop, path rescan), the registry's guard
// against two slots of one id, and the first start of the authored shop.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "mart/SlotBase.h"
#include "mart/register_slots.h"
#include "mart_test_support.h"
#include "platform/log/log.h"
#include "platform/path/path.h"
#include "platform/path/path_grid.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/CommonModel.h"
#include "state/ParkourModel.h"
#include "state/SavedJson.h"
#include "app/register_game.h"

namespace {

using marttest::Json;
using marttest::Obj;
using marttest::Ref;
using marttest::With;

// A slot object "Slot_<id>" with its host "Building_<id>" and pad "Pad_<id>".
Json SlotData(int id, int cost, std::vector<int> pre, const char* type = "SlotBase") {
    const std::string root = "Slot_" + std::to_string(id);
    Json o = Obj(root);
    With(o, Json{{"type", type},
                 {"_objHost", Ref(root + "/Building_" + std::to_string(id))},
                 {"_objUnlocker", Ref(root + "/Pad_" + std::to_string(id))},
                 {"_info", Json{{"slotId", id}, {"cost", cost}, {"arrPreSlot", pre}}}});
    marttest::Child(o, Obj("Building_" + std::to_string(id)));
    marttest::Child(o, Obj("Pad_" + std::to_string(id)));
    return o;
}

class SlotTest : public ::testing::Test {
protected:
    eng::World world;
    std::vector<int> raised;
    calleeInt2Void listener = [this](int id) { raised.push_back(id); };

    SlotTest() {
        marttest::RegisterComponents();
        eng::registerPathComponents();
        registerMartSlotComponents();
        marttest::FreshGame();
        MsgType::UNLOCK_BUILDING += listener;
    }
    ~SlotTest() override { MsgType::UNLOCK_BUILDING -= listener; }

    void load(std::vector<Json> objects) {
        Json grid = Obj("PathFinder");
        With(grid, Json{{"type", "PathGrid"}, {"width", 8}, {"depth", 8}});
        objects.push_back(grid);
        ASSERT_TRUE(world.loadSceneData(Json{{"objects", objects}}, "slots"));
        world.frame(marttest::kStep);
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds / marttest::kStep)); ++i) world.frame(marttest::kStep);
    }
    static SlotBase& slot(int id) {
        SlotBase* s = SlotBase::GetSlotBase(static_cast<MartBuilding>(id));
        if (!s) throw std::runtime_error("slot not registered");
        return *s;
    }
    // "hidden", "offered" or "unlocked", read off what is shown.
    static std::string shown(int id) {
        SlotBase& s = slot(id);
        const bool host = s.objHost()->activeSelf(), pad = s.objUnlocker()->activeSelf();
        if (host && !pad) return "unlocked";
        if (!host && pad) return "offered";
        if (!host && !pad) return "hidden";
        return "both";
    }
    static bool savedUnlocked(int id) {
        std::vector<MartBuildingInst> saved;
        SavedJson::Read("buildings_info", saved);
        for (auto& b : saved)
            if (b.numSlot == id) return b.unlocked > 0;
        return false;
    }
};

TEST_F(SlotTest, FirstEvaluationDerivesEachStateAndCascadesThroughFreeSlots) {
    MartModel& model = MartModel::inst();
    model.GetMartBuildingInst(203).payed = 50;  // closed between the last payment and the unlock
    model.GetMartBuildingInst(205).payed = 100;  // paid, but its prerequisite is still closed
    model.GetMartBuildingInst(206).unlocked = 1;  // unlocked stays unlocked whatever its prerequisites
    load({SlotData(202, 100, {204}), SlotData(101, 0, {}), SlotData(201, 0, {101}), SlotData(204, 100, {201}),
          SlotData(203, 50, {}), SlotData(205, 100, {204}), SlotData(206, 100, {999})});
    for (int id : {101, 201, 202}) EXPECT_FALSE(slot(id).inited);

    SlotBase::InitAllSlotState();
    const std::map<int, std::string> expected{{101, "unlocked"}, {201, "unlocked"}, {204, "offered"}, {202, "hidden"},
                                              {203, "unlocked"}, {205, "hidden"}, {206, "unlocked"}};
    for (auto& [id, state] : expected) {
        EXPECT_EQ(shown(id), state) << id;
        EXPECT_TRUE(slot(id).inited) << id;
        EXPECT_EQ(savedUnlocked(id), state == "unlocked") << id;
    }
    // 201 opens inside 101's unlock, before 101 is announced; 202 came first in the registry and was
    // looked at before its chain opened.
    EXPECT_EQ(raised, (std::vector<int>{201, 101, 203}));
    EXPECT_TRUE(slot(204).CanShowUnlock());
    EXPECT_FALSE(slot(202).CanShowUnlock());
    EXPECT_FALSE(slot(205).CanUnlockAlready());
}

TEST_F(SlotTest, UnlockSlotSavesRaisesPopsRescansAndOffersDependents) {
    load({SlotData(204, 100, {}), SlotData(202, 100, {204}), SlotData(205, 0, {204}), SlotData(106, 100, {}),
          SlotData(109, 100, {}, "SlotEnterParkour")});
    SlotBase::InitAllSlotState();
    run(0.2f);
    auto* grid = world.findComponent<eng::PathGrid>();
    ASSERT_NE(grid, nullptr);
    const int scans = grid->scanCount();

    // The way the hire window unlocks: no payment on the pad.
    slot(204).UnlockSlot();
    EXPECT_EQ(shown(204), "unlocked");
    EXPECT_EQ(shown(202), "offered");
    EXPECT_EQ(shown(205), "unlocked");  // free: opens with it
    EXPECT_TRUE(savedUnlocked(204));
    EXPECT_TRUE(savedUnlocked(205));
    // The dependent opens inside the unlock, so its event comes first.
    EXPECT_EQ(raised, (std::vector<int>{205, 204}));

    eng::Transform& host = slot(204).objHost()->transform();
    EXPECT_NEAR(host.localScale().x, 0.05f, 1e-4f);
    run(0.6f);
    EXPECT_NEAR(host.localScale().y, 1.3f, 0.05f);
    EXPECT_EQ(grid->scanCount(), scans);
    run(0.6f);
    EXPECT_NEAR(host.localScale().z, 1.0f, 1e-4f);
    EXPECT_GT(grid->scanCount(), scans);  // a stand changes where people walk

    // An area is not an obstacle change; the runner door has no pop at all.
    const int before = grid->scanCount();
    slot(106).UnlockSlot();
    slot(109).UnlockSlot();
    EXPECT_NEAR(slot(109).objHost()->transform().localScale().x, 1.0f, 1e-4f);
    run(1.3f);
    EXPECT_EQ(grid->scanCount(), before);
    EXPECT_NEAR(slot(106).objHost()->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(SlotTest, RegistryRefusesASecondSlotOfOneIdAndAnswersFullPay) {
    eng::LogCapture log;
    load({SlotData(204, 100, {}), SlotData(204, 5, {})});
    EXPECT_TRUE(log.contains("重复的建筑id PRODUCT_CANNED_TOMATO", eng::LogLevel::Error));
    ASSERT_EQ(SlotBase::_dicAllSlots.size(), 1u);
    EXPECT_EQ(slot(204).Info().cost, 100);

    MartModel& model = MartModel::inst();
    model.setMoneyCnt(60);
    model.GetMartBuildingInst(204).payed = 30;
    EXPECT_FALSE(SlotBase::CanFullPayUnlock(MartBuilding::PRODUCT_CANNED_TOMATO));
    model.GetMartBuildingInst(204).payed = 40;
    EXPECT_TRUE(SlotBase::CanFullPayUnlock(MartBuilding::PRODUCT_CANNED_TOMATO));
    EXPECT_FALSE(SlotBase::CanFullPayUnlock(MartBuilding::PRODUCT_EGG));
}

TEST_F(SlotTest, NewMapPartAppearsAndItsCoversGoOnceUnlocked) {
    Json data = SlotData(110, 100, {}, "SlotUnlockNewMap");
    data["components"][0]["unlockMap"] = Ref("Slot_110/Building_110");
    data["components"][0]["hideContents"] = Json::array({Ref("Cover")});
    data["children"][0]["active"] = false;
    load({data, Obj("Cover")});
    SlotBase::InitAllSlotState();
    eng::GameObject* cover = world.find("Cover", true);
    EXPECT_EQ(shown(110), "offered");
    EXPECT_TRUE(cover->activeSelf());

    auto* grid = world.findComponent<eng::PathGrid>();
    const int scans = grid->scanCount();
    slot(110).UnlockSlot();
    EXPECT_EQ(shown(110), "unlocked");
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_GT(grid->scanCount(), scans);  // the covers no longer block the way

    // The next start shows the part at once.
    cover->setActive(true);
    slot(110).InitState();
    EXPECT_FALSE(cover->activeSelf());
}

// The authored shop on a fresh install: the checkout, the tomato stand and its shelf, the bin and
// the runner door open by themselves, the tomato table's pad is offered, the rest waits.
TEST(SlotScene, FreshShopOpensTheFirstBuildingsAndOffersTheNext) {
    eng::Prefs::instance().openMemory();
    MartSceneCounter::Stop();
    TimeManager::Reset();
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    CommonModel::inst().LoadData();
    ParkourModel::inst().LoadData();
    MartModel& model = MartModel::inst();
    model.martUpgradeData.reset();
    model.customerWishItemPoolInfo.reset();
    model.LoadUpgradeData();
    model.LoadData();
    {
        eng::World world;
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        world.frame(marttest::kStep);
        ASSERT_TRUE(world.loadSceneNow("Idle"));
        for (int i = 0; i < 30; ++i) world.frame(marttest::kStep);
        ASSERT_NE(MartSceneManager::inst(), nullptr);
        ASSERT_TRUE(MartSceneManager::inst()->inited);

        for (int id : {101, 201, 301, 109, 120}) EXPECT_TRUE(model.HasBuildingUnlock(id)) << id;
        SlotBase* table = SlotBase::GetSlotBase(MartBuilding::PRODUCT_CANNED_TOMATO);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->objUnlocker()->activeSelf());
        EXPECT_FALSE(table->objHost()->activeSelf());
        int offered = 0;
        for (auto& [id, h] : SlotBase::_dicAllSlots) {
            ASSERT_TRUE(h.get()) << static_cast<int>(id);
            EXPECT_TRUE(h->inited);
            if (h->CanShowUnlock()) ++offered;
            // Every prerequisite is a slot of the shop, so every chain can open.
            for (MartBuilding pre : h->Info().arrPreSlot)
                EXPECT_NE(SlotBase::GetSlotBase(pre), nullptr) << static_cast<int>(id) << " needs " << static_cast<int>(pre);
        }
        EXPECT_EQ(offered, 1);
        // The first paid pad costs no more than what the first upgrades ask.
        EXPECT_LE(table->Info().cost, 100);
        EXPECT_EQ(SlotBase::GetSlotBase(MartBuilding::PRODUCT_EGG)->objUnlocker()->activeSelf(), false);

        // The player pays the table in on its pad; the egg stand's pad comes up after it.
        eng::LogCapture log;
        model.setMoneyCnt(100);
        MartPlayer* player = MartPlayer::inst();
        ASSERT_NE(player, nullptr);
        eng::Vec3 at = table->objUnlocker()->transform().position();
        player->transform().setPosition({at.x, 0, at.z});
        for (int i = 0; i < 200; ++i) world.frame(marttest::kStep);
        EXPECT_TRUE(model.HasBuildingUnlock(204));
        EXPECT_EQ(model.moneyCnt(), 100 - table->Info().cost);
        EXPECT_TRUE(table->objHost()->activeSelf());
        EXPECT_TRUE(SlotBase::GetSlotBase(MartBuilding::PRODUCT_EGG)->objUnlocker()->activeSelf());
        EXPECT_EQ(log.count(eng::LogLevel::Warning) + log.count(eng::LogLevel::Error), 0);
    }
    MartSceneCounter::Stop();
    TimeManager::Reset();
    eng::Prefs::instance().openMemory();
}

}  // namespace
