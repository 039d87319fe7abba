/*
 * Presents an upgrade at the person or building it belongs to. Show finds the target, halts it if
 * it is a character, and then either sends the camera there with the screen UI hidden or, if no
 * flight starts, shows the effect at once. Both ways go through AtTarget, which plays the effect
 * and attaches the popup. CLOSE_UPGRADE_WINDOW goes out when the camera is back or shortly after
 * an effect on the spot, but not when there is no target.
 */
#include "mart/MartUpgradeEffect.h"

#include <memory>

#include "foundation/msg_type.h"
#include "foundation/time_manager.h"
#include "mart/GameCharacter.h"
#include "mart/GameTool.h"
#include "mart/MartEmployee.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/MartPorter.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneManager.h"
#include "mart/MartUpgradeAttrChangePanel.h"
#include "mart/SlotBase.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/panel.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"

namespace {

// The numbers that TargetOf looks up among employees and porters all lie in this set. A new staff
// type has to be added in both places, or AtTarget gives it the building effect and leaves its
// speed at 0.
bool IsCharacterType(int t) { return (t >= 1 && t <= 11) || t == 43 || t == 44; }

// Hides the screen UI while held; shows it again on Release or when the last holder lets go.
class UiRootHide {
public:
    explicit UiRootHide(eng::World& world) : _root(&eng::gui::stageOf(world).root()) {}
    ~UiRootHide() { Release(); }
    void Hide() {
        if (eng::gui::Panel* root = _root.get()) {
            root->setVisible(false);
            // The flag is set only when a root was really hidden, so Release shows nothing that
            // this object did not hide.
            _hidden = true;
        }
    }
    void Release() {
        // The camera's return, the time limit and the destructor may each call this; after the
        // first call the others do nothing.
        if (!_hidden) return;
        _hidden = false;
        if (eng::gui::Panel* root = _root.get()) root->setVisible(true);
    }

private:
    eng::Handle<eng::gui::Panel> _root;
    bool _hidden = false;
};

}  // namespace

eng::Transform* MartUpgradeEffect::TargetOf(MartUpgradeType type) {
    const int t = static_cast<int>(type);
    if (type == MartUpgradeType::PLAYER_CARRY) {
        MartPlayer* player = MartPlayer::inst();
        return player ? &player->transform() : nullptr;
    }
    MartSceneManager* mgr = MartSceneManager::inst();
    if (t == 2 || t == 6 || t == 8 || t == 43 || t == 3 || t == 7 || t == 9 || t == 44) {
        if (!mgr) return nullptr;
        // The first employee whose carry or speed type matches is the target, so the order of the
        // list decides if several share a type.
        for (MartEmployee* e : mgr->GetEmployees())
            if (e && (e->carryUpgradeType == type || e->speedUpgradeType == type)) return &e->transform();
        return nullptr;
    }
    if (t == 4 || t == 10 || t == 5 || t == 11) {
        if (!mgr) return nullptr;
        for (MartPorter* p : mgr->GetPorters())
            if (p && (p->carryUpgradeType == type || p->speedUpgradeType == type)) return &p->transform();
        return nullptr;
    }
    // All remaining types are taken to belong to a building, and a building without a slot gives
    // no target.
    SlotBase* slot = SlotBase::GetSlotBase(GameTool::GetBuildingOfUpgradeType(type));
    return slot ? &slot->transform() : nullptr;
}

MartUpgradeEffect::Result MartUpgradeEffect::Show(MartUpgradeType type) {
    eng::Transform* target = TargetOf(type);
    if (!target) {
        eng::Log::info("@MartUpgradeEffect no person or slot to show the upgrade of " + EnumName(type));
        return Result::NoTarget;
    }
    // The person is halted so that the target does not walk off during the flight; RefreshSpeed in
    // AtTarget is the counterpart.
    if (auto* person = target->gameObject().getComponent<GameCharacter>()) person->SetSpeed(0);

    eng::Handle<eng::Transform> targetH(target);
    // The callbacks outlive this call and share this object. If the camera drops onBack without
    // calling it, the last reference goes and the destructor shows the UI again.
    auto hide = std::make_shared<UiRootHide>(target->gameObject().world());
    // The timer id is shared because onBack is built before the timer exists; 0 means there is no
    // timer to remove.
    auto limit = std::make_shared<std::uint32_t>(0);
    calleeVoid onStay([targetH, type] {
        if (eng::Transform* t = targetH.get()) AtTarget(type, *t);
    });
    calleeVoid onBack([hide, limit] {
        if (*limit) TimeManager::Remove(*limit);
        hide->Release();
        MsgType::CLOSE_UPGRADE_WINDOW();
    });
    if (MartLaterSteps::GuideFlyCameraTo(*target, onStay, onBack)) {
        // The UI is hidden only once a flight has been accepted, so the on-the-spot way never
        // makes it flicker.
        hide->Hide();
        // The timer holds only a weak reference; a strong one would keep the UI hidden up to the
        // limit even after the camera had dropped its callbacks.
        std::weak_ptr<UiRootHide> weak = hide;
        *limit = TimeManager::Add(FLIGHT_LIMIT, calleeVoid([weak] {
                                      if (auto h = weak.lock()) {
                                          eng::Log::warning("@MartUpgradeEffect the camera did not come back; the UI shows again");
                                          h->Release();
                                      }
                                  }),
                                  false);
        return Result::Flying;
    }
    AtTarget(type, *target);
    // The message is put off so that it is not sent from inside Show, before the caller has its
    // result.
    TimeManager::CallLater(calleeVoid([] { MsgType::CLOSE_UPGRADE_WINDOW(); }));
    return Result::OnTheSpot;
}

void MartUpgradeEffect::AtTarget(MartUpgradeType type, eng::Transform& target) {
    eng::World& world = target.gameObject().world();
    MartResourcePool* pool = MartResourcePool::inst();
    const int t = static_cast<int>(type);
    if (IsCharacterType(t)) {
        if (auto* person = target.gameObject().getComponent<GameCharacter>()) {
            person->ShowUpgradeEffect();
            person->RefreshSpeed();
        }
    } else if (pool && !pool->buildingUpgradeEffectPrefab.empty()) {
        if (eng::GameObject* fx = world.instantiate(pool->buildingUpgradeEffectPrefab, target.position(), eng::Quat{}))
            world.destroy(fx, 2.0f);
    }
    // A person's effect has already played by now, as it needs no pool; only the popup is skipped.
    if (!pool || pool->upgradeAttrChangePanelPrefab.empty()) return;
    // The popup is made a child of the target because its panel takes its position from its parent
    // each frame.
    eng::GameObject* popup = world.instantiate(pool->upgradeAttrChangePanelPrefab,
                                               target.position() + 4.0f * eng::Vec3::up(), eng::Quat{}, &target);
    if (!popup) return;
    // The type is set right after creation, since the panel reads it in onStart to choose its
    // texts and icon.
    if (auto* panel = popup->getComponent<MartUpgradeAttrChangePanel>()) panel->upgradeType = type;
}
