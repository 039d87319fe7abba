// Pay-in pads and the runner door: the payment ramp after the entry delay, the part payment kept
// across visits, the unlock after the last bill, and the runner door's stand-still rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mart/EnterParkourTrigger.h"
#include "mart/EnterScaleTrigger.h"
#include "mart/UnlockCharacterTrigger.h"
#include "mart/GameCharacter.h"
#include "mart/SlotBase.h"
#include "mart/UnlockAreaTrigger.h"
#include "mart/register_slots.h"
#include "mart_test_support.h"
#include "state/CommonModel.h"
#include "state/SavedJson.h"
#include "platform/physics/collider.h"

namespace {

using marttest::Json;
using marttest::Obj;
using marttest::Ref;
using marttest::V3;
using marttest::With;

constexpr float kStep = marttest::kStep;

// The world stays empty until a test calls load, so the balance can be set before any component
// starts.
class PadTest : public ::testing::Test {
protected:
    marttest::TempAssets assets;
    eng::World world;
    eng::Transform* player = nullptr;

    PadTest() {
        // Component types are registered first, because loadSceneData builds components from their
        // type names. The models reached through inst() outlive a world, so FreshGame runs for
        // each test.
        marttest::RegisterComponents();
        registerMartSlotComponents();
        marttest::FreshGame();
        marttest::WriteShopTemplates(assets);
    }

    // A slot 204 of `cost` with its pay-in pad at (0, 0, 0), the runner door at (10, 0, 0), and the
    // player (a plain "Player" volume) far away at (-10, 0, 0).
    void load(int cost) {
        Json core = Obj("Core");
        With(core, Json{{"type", "Core"}});
        Json pool = Obj("Pool");
        With(pool, Json{{"type", "MartResourcePool"}, {"money", "Prefabs/Bill"}});
        Json slot = Obj("Slot_204");
        With(slot, Json{{"type", "SlotBase"}, {"_objHost", Ref("Slot_204/Building")}, {"_objUnlocker", Ref("Slot_204/Pad")},
                        {"_info", Json{{"slotId", 204}, {"cost", cost}, {"arrPreSlot", Json::array()}}}});
        marttest::Child(slot, Obj("Building"));
        Json& pad = marttest::Child(slot, Obj("Pad"));
        With(pad, Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", V3(0, 1, 0)}, {"size", V3(2.2f, 2, 2.2f)}});
        With(pad, Json{{"type", "UnlockAreaTrigger"}});
        Json& bills = marttest::Child(pad, Obj("MoneyPackage"));
        // The bills go into a bin that destroys them on arrival, so the pad needs no room for them
        // however high the price.
        With(bills, Json{{"type", "GamePackageBlackHole"}});
        marttest::Child(pad, Obj("UnlockProgress", V3(0, 2.4f, 0)));
        Json door = Obj("Door", V3(10, 0, 0));
        With(door, marttest::Trigger(2.0f));
        With(door, Json{{"type", "EnterParkourTrigger"}});
        Json who = Obj("Player", V3(-10, 0, 0));
        who["tag"] = "Player";
        With(who, Json{{"type", "BoxCollider"}, {"center", V3(0, 1, 0)}, {"size", V3(0.5f, 1, 0.5f)}});
        With(who, Json{{"type", "GameCharacter"}});
        ASSERT_TRUE(world.loadSceneData(Json{{"objects", {core, pool, slot, door, who}}}, "pads"));
        // This frame lets the components start before the slot states are set; the one after it
        // lets the pad take up the result.
        world.frame(kStep);
        SlotBase::InitAllSlotState();
        world.frame(kStep);
        player = &world.find("Player")->transform();
    }
    void run(float seconds) {
        // Rounding matters: a quotient such as 4.9999 would be cut to 4 by the cast alone, one
        // frame short.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) world.frame(kStep);
    }
    MartBuildingInst& record() { return MartModel::inst().GetMartBuildingInst(204); }
    UnlockAreaTrigger& pad() { return *world.findComponent<UnlockAreaTrigger>(); }
    void stepOn(eng::Vec3 at = {0, 0, 0}) { player->setPosition(at); }
    void stepOff() { player->setPosition({-10, 0, 0}); }

    // Frames until the next payment (or `limit` seconds); the seconds waited, negative when none.
    float untilPayment(float limit) {
        const int start = record().payed;
        // The check comes before the frame, so t is the time of the frames already run. It
        // compares with the value at the call, which lets it measure a later payment too.
        for (float t = 0; t <= limit; t += kStep) {
            if (record().payed != start) return t;
            world.frame(kStep);
        }
        return -1;
    }
};

TEST_F(PadTest, PriceGoesInEqualSharesWithinTheRampAndTheSlotUnlocksAfterTheLastBill) {
    MartModel& model = MartModel::inst();
    model.setMoneyCnt(1000);
    load(100);
    ASSERT_TRUE(pad().inited);
    EXPECT_EQ(pad().progressText, "100");

    stepOn();
    world.frame(kStep);  // the contact begins after this step
    const float first = untilPayment(1.0f);
    EXPECT_NEAR(first, 0.5f, 0.05f);
    EXPECT_EQ(record().payed, 3);  // 100 over the 33 ticks left of the 2.5 s

    // The first share is already paid, and t goes on from its moment, so at the end t is the whole
    // time since the contact.
    std::vector<int> shares{3};
    float t = first;
    int last = record().payed;
    while (record().payed < 100 && t < 4.0f) {
        world.frame(kStep);
        t += kStep;
        if (record().payed != last) {
            shares.push_back(record().payed - last);
            last = record().payed;
        }
    }
    EXPECT_NEAR(t, 2.5f, 0.1f);
    for (int s : shares) EXPECT_GE(s, 1);
    EXPECT_EQ(model.moneyCnt(), 900);
    // The text shows what is still owed and the fill the part already paid, so they end at
    // opposite limits.
    EXPECT_EQ(pad().progressText, "0");
    EXPECT_FLOAT_EQ(pad().progressFill, 1.0f);

    // A bill per payment; the slot opens MONEY_FLY_DURATION after the last one.
    run(0.2f);
    // Paying in full does not open the slot at once: it is still closed 0.2 s after the last
    // payment and open by 0.4 s, when the last bill has landed.
    EXPECT_FALSE(model.HasBuildingUnlock(204));
    run(0.2f);
    EXPECT_TRUE(model.HasBuildingUnlock(204));
    EXPECT_TRUE(SlotBase::GetSlotBase(MartBuilding::PRODUCT_CANNED_TOMATO)->objHost()->activeSelf());
    EXPECT_EQ(model.moneyCnt(), 900);
}

TEST_F(PadTest, PartPaymentIsKeptAndLaterMoneyGoesInOverAFreshRamp) {
    MartModel& model = MartModel::inst();
    // 40 covers part of the price, so the ramp must stop at the balance rather than drive it below
    // zero.
    model.setMoneyCnt(40);
    load(100);
    stepOn();
    run(2.6f);
    EXPECT_EQ(record().payed, 40);
    EXPECT_EQ(model.moneyCnt(), 0);
    std::vector<MartBuildingInst> saved;
    // The part payment is read back from storage, not from the model, to show that it was written
    // without a save call here.
    ASSERT_TRUE(SavedJson::Read("buildings_info", saved));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].payed, 40);
    EXPECT_EQ(saved[0].unlocked, 0);

    // Nothing to pay with: nothing moves. Money picked up on the pad is spread over 2.5 s again.
    run(1.0f);
    // The player has not left the pad, so there is no new entry. The ramp starts again when money
    // comes; had the first one simply gone on, its 2.5 s would be over and the 60 would go in at
    // once.
    model.AddMoney(60);
    float t = 0;
    while (record().payed < 100 && t < 4.0f) {
        world.frame(kStep);
        t += kStep;
    }
    EXPECT_GT(t, 2.3f);
    EXPECT_LT(t, 2.6f);
    EXPECT_EQ(model.moneyCnt(), 0);
}

TEST_F(PadTest, PadOfASlotNotYetOfferedStaysSilent) {
    MartModel& model = MartModel::inst();
    model.setMoneyCnt(1000);
    // Needs 202, which nothing opens here.
    load(100);
    SlotBase* slot = SlotBase::GetSlotBase(MartBuilding::PRODUCT_CANNED_TOMATO);
    // The prerequisite is added after load has set the slot up without one.
    slot->_info.arrPreSlot = {MartBuilding::PRODUCT_EGG};
    UnlockAreaTrigger& p = pad();
    // load has already made the pad ready, so the flag is cleared by hand; it must stay false
    // while slot 202 is locked.
    p.inited = false;
    stepOn();
    run(1.5f);
    EXPECT_FALSE(p.inited);
    EXPECT_EQ(record().payed, 0);
    EXPECT_EQ(model.moneyCnt(), 1000);
}

TEST_F(PadTest, ReentryRestartsTheEntryDelay) {
    MartModel::inst().setMoneyCnt(1000);
    load(100);
    stepOn();
    // 0.3 s is short of the 0.5 s delay. If that time were kept, the second visit would pay after
    // about 0.2 s; the test wants the full 0.5 s.
    run(0.3f);
    stepOff();
    run(0.1f);
    stepOn();
    world.frame(kStep);
    EXPECT_NEAR(untilPayment(1.0f), 0.5f, 0.05f);
}

TEST_F(PadTest, RunnerDoorNeedsOneStillSecondAfterTheDelay) {
    load(100);
    auto* door = world.findComponent<EnterParkourTrigger>();
    auto* character = world.find("Player")->getComponent<GameCharacter>();
    ASSERT_TRUE(door && character);
    CommonModel::inst().setGameMode(GameMode::IDLE);
    auto walking = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
            // The flag is written before every frame, so the whole stretch counts as walking
            // whatever the character's own update makes of it.
            character->moving = true;
            world.frame(kStep);
        }
    };

    // Walking across never loads the runner; moving pauses the count.
    stepOn({10, 0, 0});
    character->moving = true;
    walking(3.0f);
    // _stayTime counts down from 1.0 while the player stands still, so after 3 s of walking it is
    // untouched.
    EXPECT_FLOAT_EQ(door->_stayTime, 1.0f);
    character->moving = false;
    run(1.2f);  // 0.5 s already waited: 1.2 s of standing still is past the second
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::PARKOUR);

    // Leaving restarts the count; half a second of standing still is not enough.
    CommonModel::inst().setGameMode(GameMode::IDLE);
    stepOff();
    run(0.1f);
    EXPECT_FLOAT_EQ(door->_stayTime, 1.0f);
    EXPECT_FLOAT_EQ(door->progressFill, 0.0f);
    stepOn({10, 0, 0});
    // 1.0 s on the spot is 0.5 s of entry delay and 0.5 s of the count, so the fill is near one
    // half. The walk that follows neither adds to it nor resets it, which the range 0.3 to 0.7
    // checks.
    run(1.0f);
    walking(1.0f);
    EXPECT_GT(door->progressFill, 0.3f);
    EXPECT_LT(door->progressFill, 0.7f);
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
}

// The hire pad asks once per visit; the step-on widget swells after the delay and shrinks on leaving.
TEST(AreaTriggers, HirePadOncePerVisitAndStepOnWidgetSwells) {
    marttest::RegisterComponents();
    registerMartSlotComponents();
    marttest::FreshGame();
    // Slot 106 lists 204 as its prerequisite, so 204 is unlocked before the scene loads; without
    // it the hire pad would not become ready.
    MartModel::inst().GetMartBuildingInst(204).unlocked = 1;
    eng::World world;
    Json slot = Obj("Slot_106");
    With(slot, Json{{"type", "SlotUnlcokEmployee"}, {"_objHost", Ref("Slot_106/Spot")}, {"_objUnlocker", Ref("Slot_106/Pad")},
                    {"_info", Json{{"slotId", 106}, {"cost", 200}, {"arrPreSlot", {204}}}}});
    marttest::Child(slot, Obj("Spot"));
    Json& pad = marttest::Child(slot, Obj("Pad"));
    With(pad, marttest::Trigger(2.0f));
    With(pad, Json{{"type", "UnlockCharacterTrigger"}});
    Json widget = Obj("Widget", V3(10, 0, 0));
    marttest::Child(widget, Obj("Lid"));
    With(widget, marttest::Trigger(2.0f));
    With(widget, Json{{"type", "EnterScaleTrigger"}, {"_affects", {Ref("Widget/Lid")}}, {"scale", V3(2, 1, 2)}});
    Json who = Obj("Player", V3(-10, 0, 0));
    who["tag"] = "Player";
    With(who, Json{{"type", "BoxCollider"}, {"center", V3(0, 1, 0)}, {"size", V3(0.5f, 1, 0.5f)}});
    ASSERT_TRUE(world.loadSceneData(Json{{"objects", {slot, widget, who}}}, "areas"));
    world.frame(kStep);
    SlotBase::InitAllSlotState();
    auto run = [&](float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s / kStep)); ++i) world.frame(kStep);
    };
    run(0.1f);
    auto* hire = world.findComponent<UnlockCharacterTrigger>();
    ASSERT_TRUE(hire && hire->inited);
    eng::Transform& player = world.find("Player")->transform();

    player.setPosition({0, 0, 0});
    run(0.3f);
    EXPECT_FALSE(hire->_openedUnlockWindow);
    run(0.4f);
    EXPECT_TRUE(hire->_openedUnlockWindow);
    player.setPosition({-10, 0, 0});
    run(0.1f);
    player.setPosition({0, 0, 0});
    // 0.1 s is too short for the window to open again, so a flag still true here would be left
    // from the first visit.
    run(0.1f);
    EXPECT_FALSE(hire->_openedUnlockWindow);  // a new visit may ask again

    auto* scaler = world.findComponent<EnterScaleTrigger>();
    int entered = 0, left = 0;
    scaler->onTriggerEnterCallback = [&] { ++entered; };
    scaler->onTriggerExitCallback = [&] { ++left; };
    eng::Transform& lid = world.find("Widget/Lid")->transform();
    player.setPosition({10, 0, 0});
    run(0.4f);
    EXPECT_EQ(entered, 0);
    // 0.9 s in all: the delay ends at 0.5 s and the lid then has 0.4 s to reach its full size.
    run(0.5f);
    EXPECT_EQ(entered, 1);
    EXPECT_NEAR(lid.localScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(lid.localScale().y, 1.0f, 1e-3f);
    player.setPosition({-10, 0, 0});
    run(0.4f);
    EXPECT_EQ(left, 1);
    EXPECT_NEAR(lid.localScale().x, 1.0f, 1e-3f);
}

}  // namespace

namespace {

// The step-on areas with the game's own player, whose character controller and trigger box both
// touch every area: each delay runs at its authored length, once per physics step.
class RealPlayerAreas : public gametest::GameWorldTest {};

TEST_F(RealPlayerAreas, EntryDelaysCountOncePerStepWhateverThePlayersColliders) {
    startFresh(3);
    CommonModel::inst().LoadData();
    MartModel::inst().LoadData();
    MartModel::inst().setMoneyCnt(1000);
    CommonModel::inst().setGameMode(GameMode::IDLE);
    Json slot = Obj("Slot_204");
    With(slot, Json{{"type", "SlotBase"}, {"_objHost", Ref("Slot_204/Building")}, {"_objUnlocker", Ref("Slot_204/Pad")},
                    {"_info", Json{{"slotId", 204}, {"cost", 100}, {"arrPreSlot", Json::array()}}}});
    marttest::Child(slot, Obj("Building"));
    // This pad and the hire pad below come from the game's own templates, so the authored
    // colliders and delays are the ones measured.
    marttest::Child(slot, Json{{"template", "Prefabs/Areas/UnlockPad"}, {"name", "Pad"}});
    Json hire = Obj("Slot_106", V3(20, 0, 0));
    With(hire, Json{{"type", "SlotUnlcokEmployee"}, {"_objHost", Ref("Slot_106/Spot")}, {"_objUnlocker", Ref("Slot_106/Pad")},
                    {"_info", Json{{"slotId", 106}, {"cost", 200}, {"arrPreSlot", Json::array()}}}});
    marttest::Child(hire, Obj("Spot"));
    marttest::Child(hire, Json{{"template", "Prefabs/Areas/HirePad"}, {"name", "Pad"}});
    Json door = Obj("Door", V3(10, 0, 0));
    With(door, Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", V3(0, 1, 0)}, {"size", V3(2.4f, 2, 2.4f)}});
    With(door, Json{{"type", "EnterParkourTrigger"}});
    Json widget = Obj("Widget", V3(30, 0, 0));
    marttest::Child(widget, Obj("Lid"));
    With(widget, marttest::Trigger(2.0f));
    With(widget, Json{{"type", "EnterScaleTrigger"}, {"_affects", {Ref("Widget/Lid")}}, {"scale", V3(2, 1, 2)}});
    Json player{{"template", "Prefabs/Characters/Player"}, {"name", "Player"}, {"position", V3(-10, 0, 0)}};
    eng::LogCapture log;
    ASSERT_TRUE(world.loadSceneData(Json{{"objects", {slot, hire, door, widget, player}}}, "areas"))
        << (log.messages().empty() ? std::string() : log.messages().front().text);
    step();
    SlotBase::InitAllSlotState();
    step();
    eng::Transform& who = world.find("Player")->transform();
    // The premise of the test: with two colliders inside an area, a delay counted once per
    // collider would run out in half the time, 0.25 s instead of 0.5 s.
    ASSERT_EQ(who.gameObject().getComponents<eng::Collider>().size(), 2u) << "controller and trigger box";

    auto* pad = world.findComponent<UnlockAreaTrigger>();
    auto* hirePad = world.findComponent<UnlockCharacterTrigger>();
    auto* runnerDoor = world.findComponent<EnterParkourTrigger>();
    auto* scaler = world.findComponent<EnterScaleTrigger>();
    ASSERT_TRUE(pad && hirePad && runnerDoor && scaler);
    bool swollen = false;
    scaler->onTriggerEnterCallback = [&] { swollen = true; };

    struct Case {
        const char* what;
        eng::Vec3 at;
        std::function<bool()> done;
        float seconds;  // from stepping on
    };
    // The runner door needs its 1.0 s of standing still on top of the 0.5 s delay, hence 1.5 s. It
    // also changes the game mode, and as the last case it cannot disturb the others.
    const Case cases[] = {
        {"first payment", {0, 0, 0}, [] { return MartModel::inst().GetMartBuildingInst(204).payed > 0; }, 0.5f},
        {"hire window", {20, 0, 0}, [&] { return hirePad->_openedUnlockWindow; }, 0.5f},
        {"swell", {30, 0, 0}, [&] { return swollen; }, 0.5f},
        {"runner door", {10, 0, 0}, [] { return CommonModel::inst().gameMode() == GameMode::PARKOUR; }, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Going back to the far spot for 0.2 s ends the last contact, so each case starts with a
        // new entry.
        who.setPosition({-10, 0, 0});
        run(0.2f);
        who.setPosition(c.at);
        const double from = world.time().time;
        ASSERT_TRUE(runUntil(c.done, 3.0f));
        // The margin of 0.05 s is far below the 0.25 s that a doubled count would take off.
        EXPECT_NEAR(world.time().time - from, c.seconds, 0.05);
    }
}

}  // namespace
