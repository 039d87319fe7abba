// What every person shares: the animator state rules, hands and cart, speed, skins and the
// joystick walk.
#include <gtest/gtest.h>

#include "mart_test_support.h"

namespace {

using namespace marttest;

class CharacterTest : public ShopTest {
protected:
    // A person of the given type standing in the shop (not started by anyone).
    GameCharacter* AddPerson(const std::string& name, MartCharacterType type, eng::Vec3 at = {0, 0, -6}) {
        // The person is loaded as a small scene of its own, so its references are resolved as they
        // are for authored objects. A failed load gives null, which callers should check.
        Json data{{"objects", Json::array({CharacterData(name, Json{{"type", "GameCharacter"},
                                                                     {"charType", static_cast<int>(type)}})})}};
        data["objects"][0]["position"] = V3(at.x, at.y, at.z);
        EXPECT_TRUE(world.loadSceneData(data, name));
        eng::GameObject* go = world.find(name);
        return go ? go->getComponent<GameCharacter>() : nullptr;
    }
};

TEST_F(CharacterTest, AnimatorStateFollowsMovingCartAndCarryingAndWorkPosesHoldWhileStill) {
    Start();
    GameCharacter* npc = AddPerson("Npc", MartCharacterType::CUSTOMER);
    ASSERT_NE(npc, nullptr);
    Step(world);
    npc->Init();
    eng::GameObject* good = world.createObject("Good");
    good->setTag("Tomato");

    using S = MartPlayerState;
    struct Case {
        MartCharacterType type;
        bool moving, cart, carrying;
        S before, after;
    };
    const MartCharacterType C = MartCharacterType::CUSTOMER, E = MartCharacterType::EMPLOYEE,
                            P = MartCharacterType::PLAYER, R = MartCharacterType::PORTER;
    // A cart outranks carried goods and always gives a DRIVE state. Without one, players and
    // employees run while customers and porters walk, with the TAKE variant when the hands are
    // full. OPERATE and CUT_LETTUCE hold while the person stands still, but moving breaks a work
    // pose, as FRIED_EGG turning into RUN shows.
    const Case cases[] = {
        {P, true, false, false, S::IDLE, S::RUN},         {C, true, false, false, S::IDLE, S::WALK},
        {E, true, false, true, S::IDLE, S::TAKE_RUN},     {R, true, false, true, S::IDLE, S::TAKE_WALK},
        {C, true, true, true, S::IDLE, S::DRIVE_WALK},    {C, false, true, false, S::WALK, S::DRIVE_IDLE},
        {P, false, false, false, S::RUN, S::IDLE},        {P, false, false, true, S::RUN, S::TAKE_IDLE},
        {E, false, false, true, S::OPERATE, S::OPERATE},  {C, false, true, false, S::CUT_LETTUCE, S::CUT_LETTUCE},
        {P, true, false, false, S::FRIED_EGG, S::RUN},
    };
    for (const Case& c : cases) {
        npc->charType = c.type;
        npc->ShowPackage(c.cart);
        // Read after ShowPackage, because the switch makes package point to another carrier.
        IPackage* pkg = npc->package.get();
        ASSERT_NE(pkg, nullptr);
        // One good serves all rows. It is pushed only into an empty carrier and popped only from a
        // filled one, since a carrier may still hold it from an earlier row.
        if (c.carrying && pkg->Empty()) pkg->Push(&good->transform(), PushStyle::NONE);
        if (!c.carrying && !pkg->Empty()) pkg->PopBack(&good->transform());
        npc->moving = c.moving;
        npc->ChangeState(c.before);
        npc->onUpdate();  // not the camera's target: the joystick leaves `moving` alone
        EXPECT_EQ(npc->GetCurState(), c.after) << "type " << static_cast<int>(c.type) << " moving " << c.moving
                                               << " cart " << c.cart << " carrying " << c.carrying;
        EXPECT_EQ(npc->animator->getInteger("state"), static_cast<int>(c.after)) << "the animator's parameter";
    }
    EXPECT_FLOAT_EQ(npc->animator->getFloat("speedMulti"), 1.0f);
}

TEST_F(CharacterTest, CartSwitchMovesSkinColliderAndControllerAndChangesTheCarrier) {
    Start();
    GameCharacter* npc = AddPerson("Npc", MartCharacterType::CUSTOMER);
    Step(world);
    npc->Init();
    const MartModel& m = MartModel::inst();
    auto* box = npc->getComponent<eng::BoxCollider>();
    auto* ctrl = npc->getComponent<eng::CharacterController>();
    // Kept to show that leaving the cart brings back this same carrier and not a new one.
    IPackage* hand = npc->package.get();
    ASSERT_EQ(hand, npc->HandPackage());

    npc->ShowPackage(true);
    EXPECT_TRUE(npc->useCart);
    EXPECT_EQ(npc->package.get(), npc->CartPackage());
    EXPECT_NE(npc->package.get(), hand);
    EXPECT_FALSE(npc->_handPackage->gameObject().activeSelf());
    // The cart is shown and hidden through the parent of its package, whereas the hand package is
    // switched off itself.
    EXPECT_TRUE(npc->_cartPackage->parent()->gameObject().activeSelf());
    EXPECT_EQ(box->size, m.CART_COLLIDER_SIZE);
    EXPECT_EQ(box->center, m.CART_COLLIDER_CENTER);
    EXPECT_EQ(ctrl->center, m.CART_CHARACTER_CTRL_CENTER);
    EXPECT_EQ(npc->_skin->localPosition(), m.CART_SKIN_POSITION);
    ASSERT_NE(npc->boxPackage.get(), nullptr);
    EXPECT_TRUE(npc->boxPackage->Empty());

    npc->ShowPackage(false);
    EXPECT_EQ(npc->package.get(), hand);
    EXPECT_FALSE(npc->_cartPackage->parent()->gameObject().activeSelf());
    EXPECT_EQ(box->size, m.NO_CART_COLLIDER_SIZE);
    EXPECT_EQ(ctrl->center, m.NO_CART_CHARACTER_CTRL_CENTER);
    EXPECT_EQ(npc->_skin->localPosition(), eng::Vec3::zero());
}

// SetSpeed acts as a stop: 0, 7.5 and -1 all leave the speed at 0. To get the default of 5 back,
// call RefreshSpeed.
TEST_F(CharacterTest, SpeedStopsWhateverIsPassedAndComesBackToTheDefault) {
    Shop s = Start();
    for (float asked : {0.0f, 7.5f, -1.0f}) {
        s.player->SetSpeed(asked);
        EXPECT_EQ(s.player->speed, 0.0f);
    }
    s.player->RefreshSpeed();
    EXPECT_EQ(s.player->speed, 5.0f);
}

TEST_F(CharacterTest, SkinChangeFindsTheNewSkinsAnchorsAndAnUnknownTypeKeepsTheSkin) {
    // Two customer skins, each a copy of the test skin with its own anchors.
    Json skinA = CharacterData("Tmp", Json{{"type", "GameCharacter"}})["children"][0];
    // Json copies by value, so the two skins can be renamed and rebased separately from here on.
    Json skinB = skinA;
    skinA["name"] = "SkinA";
    skinB["name"] = "SkinB";
    // Template references resolve from the template's root.
    std::function<void(Json&)> rebase = [&](Json& j) {
        // Cuts the leading "Tmp/Skin/", nine characters, so "Tmp/Skin/Hand" would become "Hand".
        // This relies on the references in the skin pointing inside it; a path shorter than the
        // prefix would make substr throw.
        if (j.is_object() && j.contains("ref")) {
            std::string path = j["ref"];
            j["ref"] = path.substr(std::string("Tmp/Skin/").size());
            return;
        }
        if (j.is_structured())
            for (Json& v : j) rebase(v);
    };
    rebase(skinA);
    rebase(skinB);
    assets.write("Prefabs/SkinA", skinA);
    assets.write("Prefabs/SkinB", skinB);
    ShopSpec spec;
    // The skin list is edited in the scene data before the shop is built from it.
    spec.edit = [](Json& data) {
        Named(data, "Pool")["components"][0]["customerSkins"] = Json::array({"Prefabs/SkinA", "Prefabs/SkinB"});
    };
    Start(spec);
    GameCharacter* npc = AddPerson("Npc", MartCharacterType::CUSTOMER);
    Step(world);
    // Only compared as an address later on; the object behind it is destroyed by the skin change.
    eng::Transform* oldSkin = npc->_skin.get();

    npc->ChangeRandomSkin();
    ASSERT_NE(npc->_skin.get(), oldSkin);
    // The pick is random, so the expected name follows the index that was drawn.
    const std::string expected = npc->_skinIdx == 0 ? "SkinA" : "SkinB";
    EXPECT_EQ(npc->_skin->gameObject().name(), expected);
    EXPECT_TRUE(npc->_handPackage->isChildOf(npc->_skin.get())) << "anchors come from the new skin";
    EXPECT_TRUE(npc->bodyMoneyPos->isChildOf(npc->_skin.get()));
    EXPECT_EQ(npc->package.get(), npc->HandPackage());
    // The old skin is looked up only after a step, which gives its removal time to take effect.
    Step(world);
    EXPECT_EQ(world.find("Npc/Skin"), nullptr) << "the old skin is gone";

    eng::LogCapture log;
    eng::Transform* kept = npc->_skin.get();
    // A value that none of the handled types has: the change must log and leave the current skin
    // alone.
    npc->charType = static_cast<MartCharacterType>(9);
    npc->ChangeRandomSkin();
    EXPECT_TRUE(log.contains("unhandle charType"));
    EXPECT_EQ(npc->_skin.get(), kept);
}

TEST_F(CharacterTest, OnlyAnInitedCharacterWalksAndAnyTiltGivesFullSpeed) {
    Shop s = BuildShop(world);
    Step(world);
    // The joystick moves the character that the camera follows, so without this the stick would
    // have no effect and the first check would prove nothing.
    s.rig->SetTarget(&s.player->transform());
    HoldStick(world, {1, 0});
    Step(world, 3);  // before the scene's delayed start: not inited yet
    EXPECT_NEAR(s.player->transform().position().x, 0.0f, 1e-6);
    EXPECT_FALSE(s.player->moving);

    ASSERT_TRUE(RunUntil(world, [&] { return s.player->_inited; }, 0.2));
    HoldStick(world, {0.2f, 0});  // a slight tilt
    // One step to get walking before the start position is taken.
    Step(world);
    const float x0 = s.player->transform().position().x;
    // Fifty steps make one second. A tilt of 0.2 covers the full 5 units; speed in proportion to
    // the tilt would give only 1.
    Step(world, 50);
    EXPECT_NEAR(s.player->transform().position().x - x0, 5.0f, 0.01f) << "5 units a second";
    EXPECT_EQ(s.player->GetCurState(), MartPlayerState::RUN);
}

}  // namespace
