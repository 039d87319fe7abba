/*
 * Runs the unlocking of building slots: whether a slot shows its building, its unlock pad or
 * nothing follows from the saved record, the amount paid and the slots it depends on. InitState
 * makes that choice and calls UnlockSlot when all conditions are met. UnlockSlot in turn calls
 * InitState on the slots that depend on it, so one unlock can open a whole chain. Slots find each
 * other through a static registry filled in onCreate, which therefore has to run for all of them
 * before InitAllSlotState.
 */
#include "mart/SlotBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/msg_type.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/path/path_grid.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

std::vector<std::pair<MartBuilding, eng::Handle<SlotBase>>> SlotBase::_dicAllSlots;

namespace {

bool isProductOrBoxShelf(MartBuilding b) {
    const int id = static_cast<int>(b);
    return (id >= 201 && id <= 218) || (id >= 301 && id <= 309);
}

void setShown(eng::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->setActive(on);
}

// A copy of the live registry, so that InitState may unlock (and so re-enter) while it is walked.
std::vector<eng::Handle<SlotBase>> liveSlots() {
    std::vector<eng::Handle<SlotBase>> out;
    out.reserve(SlotBase::_dicAllSlots.size());
    for (auto& [id, h] : SlotBase::_dicAllSlots) out.push_back(h);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

SlotBase* SlotBase::GetSlotBase(MartBuilding buildingId) {
    // A dead entry does not end the search, so a live slot with the same id further on is still
    // found.
    for (auto& [id, h] : _dicAllSlots)
        if (id == buildingId)
            if (SlotBase* s = h.get()) return s;
    return nullptr;
}

void SlotBase::InitAllSlotState() {
    for (auto& h : liveSlots())
        if (SlotBase* s = h.get()) s->InitState();
}

// Recursive by way of InitState and UnlockSlot. It comes to an end because each slot is marked
// unlocked before its dependants are visited.
void SlotBase::UpdateRelaySlot(MartBuilding numSlot) {
    for (auto& h : liveSlots()) {
        SlotBase* s = h.get();
        if (!s) continue;
        const auto& pre = s->_info.arrPreSlot;
        if (std::find(pre.begin(), pre.end(), numSlot) != pre.end()) s->InitState();
    }
}

bool SlotBase::CanFullPayUnlock(MartBuilding slotNum) {
    SlotBase* s = GetSlotBase(slotNum);
    if (!s) return false;
    MartModel& model = MartModel::inst();
    // Added up as long long so that a large balance plus the part already paid cannot overflow.
    // With a cost of 500 and 200 paid, 300 in hand is enough.
    const long long have = static_cast<long long>(model.moneyCnt()) + model.GetMartBuildingInst(slotNum).payed;
    return have >= s->_info.cost;
}

void SlotBase::onCreate() {
    if (_info.slotId == MartBuilding::NONE) throw std::runtime_error("未指定的建筑id (" + gameObject().name() + ")");
    // Throws before registered_ is set, so destroying the duplicate does not touch the registry.
    if (GetSlotBase(_info.slotId))
        throw std::runtime_error("重复的建筑id " + EnumName(_info.slotId) + " (" + gameObject().name() + ")");
    // Entries of a scene that went without running its destruction hooks.
    std::erase_if(_dicAllSlots, [](const auto& e) { return !e.second.get(); });
    _dicAllSlots.emplace_back(_info.slotId, eng::Handle<SlotBase>(this));
    registered_ = true;
}

void SlotBase::onDestroy() {
    eng::killTweens(*this);
    if (!registered_) return;
    registered_ = false;
    std::erase_if(_dicAllSlots, [this](const auto& e) { return e.second.get() == this || !e.second.get(); });
}

// ---------------------------------------------------------------------------------------------
// State

bool SlotBase::CanShowUnlock() const {
    MartModel& model = MartModel::inst();
    if (model.HasBuildingUnlock(_info.slotId)) return false;
    return std::all_of(_info.arrPreSlot.begin(), _info.arrPreSlot.end(),
                       [&](MartBuilding pre) { return model.HasBuildingUnlock(pre); });
}

bool SlotBase::CanUnlockAlready() const {
    MartModel& model = MartModel::inst();
    // A free slot counts as paid without any payment, which lets it open as soon as the slots
    // before it are unlocked.
    const bool paid = _info.cost <= 0 || model.GetMartBuildingInst(_info.slotId).payed >= _info.cost;
    return paid && std::all_of(_info.arrPreSlot.begin(), _info.arrPreSlot.end(),
                               [&](MartBuilding pre) { return model.HasBuildingUnlock(pre); });
}

void SlotBase::ShowHost(bool unlocked) {
    setShown(_objHost.get(), unlocked);
    setShown(_objUnlocker.get(), !unlocked);
}

void SlotBase::InitState() {
    inited = true;
    if (MartModel::inst().HasBuildingUnlock(_info.slotId)) {
        ShowHost(true);
        return;
    }
    if (CanUnlockAlready()) {
        UnlockSlot();
        ShowHost(true);
        return;
    }
    setShown(_objHost.get(), false);
    // Reached only while something is still missing. The pad appears once all preceding slots are
    // unlocked and payment is what remains; until then the slot shows nothing.
    setShown(_objUnlocker.get(), CanShowUnlock());
}

void SlotBase::UnlockSlot() {
    // The building has to be active first, because MovePlayerClearOfHost skips an inactive host
    // and measures its colliders.
    ShowHost(true);
    MovePlayerClearOfHost();
    // Set before the dependants are checked, since their conditions ask whether this slot is
    // unlocked. For a chain A, B, C with B and C free, unlocking A raises the events in the order
    // C, B, A, with all three already marked.
    MartModel::inst().GetMartBuildingInst(_info.slotId).unlocked = 1;
    // Before the save and the event, so that the whole chain of free slots is open when heard.
    UpdateRelaySlot(_info.slotId);
    SaveUnlockState();
    PlayerUnlockAni();
    OnUnlockComplete();
}

// A building that appears where the player stands (its pad lies on its footprint) would hold the
// player inside its walls. The player steps out the shorter way, at rest scale, before the pop-in;
// on a tie to the building's front (-z), where its areas are.
void SlotBase::MovePlayerClearOfHost() {
    eng::GameObject* host = _objHost.get();
    MartPlayer* player = MartPlayer::inst();
    if (!host || !player || !host->activeInHierarchy()) return;
    const eng::CharacterController* body = player->getComponent<eng::CharacterController>();
    const float radius = body ? body->radius : 0.5f;
    constexpr float kMargin = 0.05f;
    eng::Transform& who = player->transform();
    for (eng::Collider* c : host->getComponentsInChildren<eng::Collider>()) {
        if (c->isTrigger || !c->isActiveAndEnabled()) continue;
        const eng::geom::WorldShape box = c->worldShape();
        if (box.type != eng::geom::ShapeType::Box) continue;
        const eng::Vec3 d = who.position() - box.center;
        // The offset is measured along the box's own axes, so a rotated building works too.
        // Overlap is half size plus player radius minus distance: half.x 1, radius 0.5 and lx 1.2
        // give inX 0.3, and if inZ is larger the player moves 0.35 along +x, margin included.
        const float lx = eng::Vec3::dot(d, box.axis[0]);
        const float lz = eng::Vec3::dot(d, box.axis[2]);
        const float inX = box.half.x + radius - std::abs(lx);
        const float inZ = box.half.z + radius - std::abs(lz);
        if (inX <= 0 || inZ <= 0) continue;
        eng::Vec3 step = inX < inZ ? box.axis[0] * ((lx > 0 ? 1.0f : -1.0f) * (inX + kMargin))
                                   : box.axis[2] * ((lz > 1e-3f ? 1.0f : -1.0f) * (inZ + kMargin));
        step.y = 0;
        // Applied at once, so the next collider is tested against the new position.
        who.setPosition(who.position() + step);
    }
}

void SlotBase::SaveUnlockState() {
    MartModel& model = MartModel::inst();
    model.GetMartBuildingInst(_info.slotId).unlocked = 1;
    // Saved before the event, so listeners that read or save the records find the unlock in place.
    model.SaveBuildings();
    if (MsgType::UNLOCK_BUILDING) MsgType::UNLOCK_BUILDING(static_cast<int>(_info.slotId));
}

void SlotBase::PlayerUnlockAni() {
    eng::GameObject* host = _objHost.get();
    if (!host) return;
    eng::Transform& t = host->transform();
    eng::killTweens(*this);
    // Pops in from 0.05 to 1.3 in 0.6 s and settles at 1.0 after another 0.5 s. The path rescan
    // waits for that end, when the building has its final footprint.
    t.setLocalScale({0.05f, 0.05f, 0.05f});
    // Only stands and box shelves cause a rescan; other buildings leave the path grid as it is.
    const bool rescan = isProductOrBoxShelf(_info.slotId);
    eng::tweenSequence(world())
        .append(eng::tweenScale(t, 1.3f, 0.6f).setEase(eng::Ease::OutQuad))
        .append(eng::tweenScale(t, 1.0f, 0.5f))
        .appendCallback([this, rescan] {
            if (rescan) RescanPaths();
        })
        .setTarget(this);
}

void SlotBase::RescanPaths() {
    eng::PathGrid* grid = nullptr;
    // The scene manager's grid is preferred; the search through the world is the fallback when
    // there is no manager or it has no grid.
    if (MartSceneManager* mgr = MartSceneManager::inst(); mgr && mgr->astarPath.get())
        grid = mgr->astarPath->getComponent<eng::PathGrid>();
    if (!grid) grid = world().findComponent<eng::PathGrid>(true);
    // A grid that is not running yet scans when it starts.
    if (grid && grid->gameObject().activeInHierarchy()) grid->scan();
}

// Comes last in UnlockSlot, so the balance reported is the one left after the listeners of the
// unlock event have run.
void SlotBase::OnUnlockComplete() {
    MartLaterSteps::CollectCreateBuilding(_info.slotId, MartModel::inst().moneyCnt(),
                                          ParkourModel::inst().showMapId() - 1, GameCounter::onlineTime());
}
