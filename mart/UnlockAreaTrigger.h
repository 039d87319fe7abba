#pragma once
// The pay-in pad of an unlock slot. While the player stands on it, after the entry delay, money
// flies from the player into the pad every MONEY_CONSUME_CD in equal shares, so that the price (or
// the whole balance when it is smaller) goes in within MONEY_CONSUME_MAX_TIME of stepping on; what
// is paid is kept in the slot's record across visits. MONEY_FLY_DURATION after the price is
// reached the slot unlocks. Payments use real time; the entry delay uses frame time.
//
// Scene data fields: "_unlockProgress" (ref to the progress widget; default the child
// "UnlockProgress"), "_slot" (ref; default the nearest SlotBase above the pad).
#include <string>

#include "mart/PlayerPresence.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

class SlotBase;
class GamePackageBase;
namespace eng {
class BoxCollider;
class Collider;
class Transform;
}  // namespace eng

class UnlockAreaTrigger : public eng::Component {
public:
    eng::Handle<eng::Transform> _unlockProgress;
    eng::Handle<SlotBase> _slot;
    bool inited = false;
    eng::Handle<GamePackageBase> moneyPackage;
    double consumeMoneyTime = 0;       // real time before which no payment is made
    double consumeMoneyTimeStart = 0;  // real time at which the current ramp started
    float triggerTime = 0;             // entry delay left
    eng::Handle<eng::BoxCollider> _boxCollider;

    // What the widget shows (drawn through the world-space UI once it is there).
    eng::Vec2 progressSize{};
    std::string progressPage;
    std::string progressText;
    float progressFill = 0;

    // The amount of the next payment: the rest spread over the ticks left in the ramp; at least 1.
    int GetConsumeMoneyCnt() const;
    void ResetConsumeParam();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    PlayerPresence _player;
    bool CanRun() const;
    void DrawProgress();
    void Pay(double now);
    double Now() const;
};
