#include "mart/GamePackageBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "mart/MartSceneManager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"

namespace {

// A flown item counts as landed a little after its flight ends, so the last tween step is in.
constexpr double kLandingMargin = 0.02;
// The flight snaps into its slot once this little of it is left.
constexpr float kArriveWindow = 0.03f;
// The hop climbs this high above the higher end of the flight.
constexpr float kJumpApexRise = 1.0f;

// One item's flight into one slot. The tweens hold it through their callbacks; it goes when they do.
struct Flight {
    eng::Handle<eng::Transform> item;
    eng::Handle<GamePackageBase> package;
    eng::Vec3 p;  // slot position, container space
    eng::Vec3 a;  // slot Euler angles, container space
    eng::Vec3 w;  // slot world position when pushed
    float duration = 0;
    double t0 = 0;
    float y0 = 0, y1 = 0;
    eng::TweenRef move;
    eng::TweenRef rotate;
    eng::Handle<eng::GameObject> path;  // the hop's carrier of the horizontal path
};
using FlightPtr = std::shared_ptr<Flight>;

void dropPath(Flight& f) {
    if (eng::GameObject* path = f.path.get()) path->world().destroy(path);
    f.path.reset();
}

void abandon(Flight& f) {
    f.move.kill();
    f.rotate.kill();
    dropPath(f);
}

void arrive(Flight& f) {
    eng::Transform* item = f.item.get();
    GamePackageBase* pkg = f.package.get();
    if (f.path) {
        f.move.kill();
        dropPath(f);
    }
    if (!item || !pkg || pkg->isBeingDestroyed()) return;
    item->setParent(&pkg->transform(), false);
    item->setLocalPosition(f.p);
    item->setLocalEulerAngles(f.a);
}

// Remaining flight time on the real-time clock; false when the flight has lost its item or container.
bool remaining(Flight& f, float& r) {
    GamePackageBase* pkg = f.package.get();
    if (!f.item) return false;
    if (!pkg || pkg->isBeingDestroyed()) {
        // The container went away: the item stays loose where it is.
        abandon(f);
        return false;
    }
    r = f.duration - static_cast<float>(pkg->Now() - f.t0);
    return true;
}

void updateRotation(const FlightPtr& f) {
    float r = 0;
    if (!remaining(*f, r)) return;
    if (r <= 0) f->item->setLocalEulerAngles(f->a);
    else f->rotate.changeEndValue(f->a, r);
}

void startRotation(const FlightPtr& f, eng::Transform& item) {
    f->rotate = eng::tweenRotateLocal(item, f->a, f->duration);
    f->rotate.onUpdate([f] { updateRotation(f); });
}

void updateLinear(const FlightPtr& f) {
    float r = 0;
    if (!remaining(*f, r)) return;
    if (r <= kArriveWindow) {
        arrive(*f);
        return;
    }
    // Home in on the slot where it is now: the container may be walking.
    f->move.changeEndValue(f->package->transform().transformPoint(f->p), r);
}

void startLinear(const FlightPtr& f) {
    eng::Transform* item = f->item.get();
    GamePackageBase* pkg = f->package.get();
    if (!item || !pkg || pkg->isBeingDestroyed()) return;
    f->t0 = pkg->Now();
    f->move = eng::tweenMove(*item, f->w, f->duration);
    f->move.onUpdate([f] { updateLinear(f); }).onComplete([f] { arrive(*f); });
    startRotation(f, *item);
}

void updateJump(const FlightPtr& f) {
    float r = 0;
    if (!remaining(*f, r)) return;
    if (r <= kArriveWindow) {
        arrive(*f);
        return;
    }
    eng::GameObject* path = f->path.get();
    if (!path) return;
    const eng::Vec3 c = f->package->transform().transformPoint(f->p);
    const float elapsed = f->duration - r;
    const float v = (std::fabs(f->y0 - f->y1) + 2.0f * kJumpApexRise) / f->duration;
    const float apex = std::max(f->y0, f->y1) + kJumpApexRise;
    const float low = std::min(f->y0, f->y1);
    float y = f->y0 + v * elapsed;
    if (y > apex) y = 2 * apex - y;
    if (y <= low) y = low;
    // The path object carries the horizontal path, the arc the height; the last term follows a
    // container that moved up or down since the push.
    const eng::Vec3 pp = path->transform().position();
    f->item->setPosition({pp.x, y + (c.y - f->y1), pp.z});
    f->move.changeEndValue(c, r);
}

void startJump(const FlightPtr& f) {
    eng::Transform* item = f->item.get();
    GamePackageBase* pkg = f->package.get();
    if (!item || !pkg || pkg->isBeingDestroyed()) return;
    eng::World& world = pkg->world();
    eng::GameObject* path = world.createObject("JumpPath", MartLooseItemParent(world));
    path->transform().setPosition(item->position());
    path->transform().setRotation(item->rotation());
    path->transform().setLocalScale(item->localScale());
    f->path = path->handle();
    f->t0 = pkg->Now();
    f->y0 = item->position().y;
    f->y1 = f->w.y;
    // Addressed by the item, so that anything that stops the item's tweens stops the hop as well.
    f->move = eng::tweenMove(path->transform(), f->w, f->duration).setTarget(eng::TweenTarget(item));
    f->move.onUpdate([f] { updateJump(f); }).onComplete([f] { arrive(*f); }).onKill([f] { dropPath(*f); });
    startRotation(f, *item);
    // Should the item die in the air, its tweens end silently; the carrier must not outlive it.
    world.destroy(path, f->duration + 1.0f);
}

}  // namespace

eng::Transform* MartLooseItemParent(eng::World& world) {
    MartSceneManager* manager = MartSceneManager::inst();
    // A manager left over from another world (tools, tests) is not this scene's.
    if (!manager || &manager->world() != &world) return nullptr;
    return manager->nullObj.get();
}

GamePackageBase::GamePackageBase() : flyDuration(MartModel::inst().ITEM_FLY_DURATION) {}

double GamePackageBase::Now() const { return world().time().realtimeSinceStartup(); }

void GamePackageBase::onCreate() { InitSlots(); }

void GamePackageBase::onDestroy() { eng::killTweens(*this); }

void GamePackageBase::onUpdate() {
    if (syncPos) SyncPackagePos();
}

void GamePackageBase::SyncPackagePos() {
    if (eng::Transform* s = syncPos.get()) transform().setPosition(s->position());
}

void GamePackageBase::InitSlots() {
    PruneLost();
    if (_itemCnt > 0) {
        eng::Log::warning("GamePackageBase \"" + gameObject().name() + "\": slots not rebuilt while it holds items");
        return;
    }
    _arrGridItem.assign(_arrGridPos.size(), {});
    _arrTweenEndTime.assign(_arrGridPos.size(), 0.0);
    _itemCnt = 0;
}

void GamePackageBase::PruneLost() {
    int cnt = 0;
    for (auto& slot : _arrGridItem) {
        if (slot.id().index == 0) continue;  // empty: nothing to look up
        if (slot) ++cnt;
        else slot.reset();
    }
    _itemCnt = cnt;
}

bool GamePackageBase::TagMatches(const eng::Transform& item, std::string_view tag) const {
    return tag.empty() || item.gameObject().tag() == tag;
}

int GamePackageBase::FirstFreeSlot() const {
    for (size_t i = 0; i < _arrGridItem.size(); ++i)
        if (!_arrGridItem[i]) return static_cast<int>(i);
    return -1;
}

bool GamePackageBase::IsLanded(int index, float extraWait) {
    if (index < 0 || index >= static_cast<int>(_arrGridItem.size())) return false;
    eng::Transform* item = _arrGridItem[index].get();
    if (!item) return false;
    if (Now() < _arrTweenEndTime[index] + extraWait) return false;
    return !eng::isTweening(item->gameObject());
}

int GamePackageBase::GetItemCnt(std::string_view tag) {
    PruneLost();
    if (tag.empty()) return _itemCnt;
    int n = 0;
    for (auto& slot : _arrGridItem)
        if (eng::Transform* item = slot.get(); item && TagMatches(*item, tag)) ++n;
    return n;
}

int GamePackageBase::GetItemCntNoTween(std::string_view tag, float tweenEndTime) {
    PruneLost();
    int n = 0;
    for (size_t i = 0; i < _arrGridItem.size(); ++i) {
        eng::Transform* item = _arrGridItem[i].get();
        if (item && TagMatches(*item, tag) && IsLanded(static_cast<int>(i), tweenEndTime)) ++n;
    }
    return n;
}

int GamePackageBase::GetMaxCnt() { return static_cast<int>(_arrGridItem.size()); }

bool GamePackageBase::Empty() {
    PruneLost();
    return _itemCnt == 0;
}

bool GamePackageBase::Full() {
    PruneLost();
    return _itemCnt >= GetMaxCnt();
}

void GamePackageBase::Clear() {
    for (auto& slot : _arrGridItem) {
        if (eng::Transform* item = slot.get()) world().destroy(&item->gameObject());
        slot.reset();
    }
    _itemCnt = 0;
}

int GamePackageBase::Push(eng::Transform* item, PushStyle pushStyle, float delayAni) {
    if (!item) return -1;
    PruneLost();
    for (size_t i = 0; i < _arrGridItem.size(); ++i)
        if (_arrGridItem[i].get() == item) return static_cast<int>(i);  // already held here
    if (Full()) return -1;
    const int index = FirstFreeSlot();
    if (index < 0) return -1;
    SyncParam(item, index, pushStyle, delayAni);
    _arrGridItem[index] = eng::Handle<eng::Transform>(item);
    ++_itemCnt;
    return index;
}

eng::Transform* GamePackageBase::Detach(int index) {
    eng::Transform* item = _arrGridItem[index].get();
    // A flight still on its way must not carry the item back into the slot it just left.
    eng::killTweens(item->gameObject());
    item->setParent(MartLooseItemParent(world()), true);
    _arrGridItem[index].reset();
    _arrTweenEndTime[index] = 0.0;
    --_itemCnt;
    return item;
}

eng::Transform* GamePackageBase::PopFront(std::string_view tag) {
    if (Empty()) return nullptr;
    for (size_t i = 0; i < _arrGridItem.size(); ++i)
        if (eng::Transform* item = _arrGridItem[i].get(); item && TagMatches(*item, tag)) return Detach(static_cast<int>(i));
    return nullptr;
}

eng::Transform* GamePackageBase::PopBack(std::string_view tag) {
    if (Empty()) return nullptr;
    for (size_t i = _arrGridItem.size(); i-- > 0;)
        if (eng::Transform* item = _arrGridItem[i].get(); item && TagMatches(*item, tag)) return Detach(static_cast<int>(i));
    return nullptr;
}

eng::Transform* GamePackageBase::PopBackNoTween(std::string_view tag, float tweenEndTime) {
    if (Empty()) return nullptr;
    for (size_t i = _arrGridItem.size(); i-- > 0;) {
        eng::Transform* item = _arrGridItem[i].get();
        if (item && TagMatches(*item, tag) && IsLanded(static_cast<int>(i), tweenEndTime)) return Detach(static_cast<int>(i));
    }
    return nullptr;
}

void GamePackageBase::PopBack(eng::Transform* item) {
    if (!item || Empty()) return;
    for (size_t i = _arrGridItem.size(); i-- > 0;)
        if (_arrGridItem[i].get() == item) {
            Detach(static_cast<int>(i));
            return;
        }
}

void GamePackageBase::Pack() {
    if (Empty()) return;
    int write = -1;
    for (size_t i = 0; i < _arrGridItem.size(); ++i) {
        if (!_arrGridItem[i]) {
            if (write < 0) write = static_cast<int>(i);
            continue;
        }
        if (write < 0) continue;
        eng::Handle<eng::Transform> moved = _arrGridItem[i];
        _arrGridItem[i].reset();
        _arrGridItem[write] = moved;
        SyncParam(moved.get(), write, PushStyle::NONE, 0.0f);
        ++write;
    }
}

const std::vector<eng::Handle<eng::Transform>>& GamePackageBase::GetAllItem() {
    PruneLost();
    return _arrGridItem;
}

eng::Vec3 GamePackageBase::GetItemLocalPosition(int index) {
    if (index < 0 || index >= static_cast<int>(_arrGridPos.size())) return eng::Vec3::zero();
    eng::Transform* anchor = _arrGridPos[index].get();
    if (!anchor) return eng::Vec3::zero();
    // Anchors are the container's children; one placed deeper is read in the container's space.
    if (anchor->parent() == &transform()) return anchor->localPosition();
    return transform().inverseTransformPoint(anchor->position());
}

eng::Vec3 GamePackageBase::GetItemLocalEularAngles(int index) {
    if (index < 0 || index >= static_cast<int>(_arrGridPos.size())) return eng::Vec3::zero();
    eng::Transform* anchor = _arrGridPos[index].get();
    return anchor ? anchor->localEulerAngles() : eng::Vec3::zero();
}

eng::Vec3 GamePackageBase::GetItemLocalScale(int index) {
    if (index < 0 || index >= static_cast<int>(_arrGridPos.size())) return eng::Vec3::one();
    eng::Transform* anchor = _arrGridPos[index].get();
    return anchor ? anchor->localScale() : eng::Vec3::one();
}

void GamePackageBase::SyncParam(eng::Transform* item, int index, PushStyle pushStyle, float delayAni) {
    if (!item) return;
    const eng::Vec3 p = GetItemLocalPosition(index);
    const eng::Vec3 w = transform().transformPoint(p);
    const eng::Vec3 a = GetItemLocalEularAngles(index);
    const eng::Vec3 s = GetItemLocalScale(index);
    item->setParent(MartLooseItemParent(world()), true);

    switch (pushStyle) {
        case PushStyle::NONE:
            // A snap ends any flight the item was still on.
            eng::killTweens(item->gameObject());
            item->setParent(&transform(), false);
            item->setLocalPosition(p);
            item->setLocalEulerAngles(a);
            item->setLocalScale(s);
            return;
        case PushStyle::LINEAR:
        case PushStyle::JUMP: {
            eng::killTweens(item->gameObject());
            auto f = std::make_shared<Flight>();
            f->item = eng::Handle<eng::Transform>(item);
            f->package = eng::Handle<GamePackageBase>(this);
            f->p = p;
            f->a = a;
            f->w = w;
            // A zero flight time would make the hop's climb rate infinite; such a flight lands at once.
            f->duration = std::max(flyDuration, 0.001f);
            const bool jump = pushStyle == PushStyle::JUMP;
            eng::SequenceRef seq = eng::tweenSequence(world());
            if (delayAni > 0) seq.appendInterval(delayAni);
            seq.appendCallback([f, jump] {
                if (jump) startJump(f);
                else startLinear(f);
            });
            seq.setTarget(eng::TweenTarget(item));
            if (index >= 0 && index < static_cast<int>(_arrTweenEndTime.size()))
                _arrTweenEndTime[index] = Now() + std::max(delayAni, 0.0f) + flyDuration + kLandingMargin;
            return;
        }
    }
}
