// Unlocking by the pads of the authored shop, with the game's player standing on them.
#include "customer_support.h"
#include "mart_test_support.h"

#include <cmath>

#include "mart/MartLaterSteps.h"
#include "mart/SlotBase.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/geometry.h"

using customertest::IdleShop;

namespace {

// Whether the player's body overlaps a solid collider of the building.
bool insideBuilding(const eng::GameObject& host, const MartPlayer& player) {
    const float radius = player.getComponent<eng::CharacterController>()->radius;
    for (eng::Collider* c : host.getComponentsInChildren<eng::Collider>()) {
        if (c->isTrigger) continue;
        const eng::geom::WorldShape box = c->worldShape();
        const eng::Vec3 d = player.transform().position() - box.center;
        if (std::abs(eng::Vec3::dot(d, box.axis[0])) < box.half.x + radius &&
            std::abs(eng::Vec3::dot(d, box.axis[2])) < box.half.z + radius)
            return true;
    }
    return false;
}

}  // namespace

class UnlockByPad : public IdleShop {};

// A table, a stand and a box shelf, each bought by standing on its pad: the player ends up beside
// the new building, not inside it, and can walk away.
TEST_F(UnlockByPad, TheNewBuildingNeverHoldsThePlayer) {
    MartModel& model = MartModel::inst();
    enterShop();
    model.setMoneyCnt(10000000);
    for (MartBuilding id : {MartBuilding::PRODUCT_CANNED_TOMATO, MartBuilding::PRODUCT_EGG, MartBuilding::SHELF_EGG}) {
        SCOPED_TRACE(static_cast<int>(id));
        SlotBase* slot = SlotBase::GetSlotBase(id);
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->CanShowUnlock());
        MartPlayer* player = MartPlayer::inst();
        const eng::Vec3 pad = slot->objUnlocker()->transform().position();
        player->transform().setPosition({pad.x, 0, pad.z});
        ASSERT_TRUE(runUntil([&] { return model.HasBuildingUnlock(id); }, 6.0f));
        run(1.5f);  // the pop-in
        EXPECT_FALSE(insideBuilding(*slot->objHost(), *player));
        // Standing in a manual table's area opens its conversion window, which holds the stick
        // until it is closed.
        MartLaterSteps::CloseConvertItemWindow();
        run(0.5f);
        const eng::Vec3 before = player->transform().position();
        ASSERT_TRUE(marttest::SteerTo(world, before + eng::Vec3{0, 0, -2}, 0.3f, 3.0));
    }
}
