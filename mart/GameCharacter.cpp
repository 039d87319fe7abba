/*
 * Runs the body shared by the mart's characters: skin, carried goods, walking and animation.
 * InitSkinParam looks up the anchors, containers and animator inside the current skin, at creation
 * and again after each ChangeSkin, and the other methods work through those handles. After Init,
 * each update first settles `moving` from the joystick, for the character the camera follows, and
 * then picks the animation from `moving`, `useCart` and whether `package` holds anything.
 * `package` is the container in use, hand or cart, and ShowPackage switches it together with the
 * collider shapes.
 */
#include "mart/GameCharacter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "foundation/follow_player.h"
#include "foundation/qel_transform_ext.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneManager.h"
#include "mart/GameTool.h"
#include "mart/IPackage.h"
#include "platform/anim/animator.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/path/path_follower.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "state/MartModel.h"

namespace {

// Object names searched for under the skin, so they must match the templates exactly, including
// case. onStart insists on all of them but the upgrade effect, which may be absent.
constexpr const char* kHandPackage = "HandPackage";
constexpr const char* kCartPackage = "CartPackage";
constexpr const char* kCartBoxPackage = "cartBoxPackage";
constexpr const char* kBodyMoneyPos = "BodyMoneyPos";
constexpr const char* kUpgradeEffect = "UpgradeEffect";

// Below this squared length the joystick counts as centred.
constexpr float kMinMoveSqr = 0.0025f;

// Null for a missing anchor as well as for one without a container, so search results can be
// passed in unchecked.
IPackage* packageOn(eng::Transform* anchor) {
    return anchor ? anchor->gameObject().getComponent<IPackage>() : nullptr;
}

}  // namespace

// The poses a standing character keeps: UpdateAnimation does not replace them with an idle pose
// until the character moves.
bool IsWorkPose(MartPlayerState state) {
    switch (state) {
        case MartPlayerState::OPERATE:
        case MartPlayerState::FRIED_EGG:
        case MartPlayerState::FRIED_STEAK:
        case MartPlayerState::USE_ROASTER:
        case MartPlayerState::FRIED_CHICKEN:
        case MartPlayerState::CUT_LETTUCE: return true;
        default: return false;
    }
}

void GameCharacter::onCreate() {
    speed = MartModel::inst().DEFAULT_SPEED;
    _skinIdx = 0;
    _inited = false;
    pushTakeTime = 0;
    // Comes after `speed` is set, because the animator's speed multiplier is computed from it.
    InitSkinParam();
}

void GameCharacter::onDestroy() {}

void GameCharacter::onStart() {
    pushTakeTime = 0;
    // Every skin carries these anchors with their containers; a template without them would leave
    // the character unable to carry anything, so it stops here with the object named.
    std::string missing;
    // Collects every missing name before throwing, so one error lists them all.
    auto need = [&](eng::Transform* anchor, const char* name) {
        if (!packageOn(anchor)) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    need(_handPackage.get(), kHandPackage);
    need(_cartPackage.get(), kCartPackage);
    eng::Transform* skin = _skin.get();
    need(skin ? QelTransformExt::Walk2Find(*skin, kCartBoxPackage) : nullptr, kCartBoxPackage);
    need(bodyMoneyPos.get(), kBodyMoneyPos);
    if (!skin) missing = "the skin itself";
    if (!missing.empty())
        throw std::runtime_error(gameObject().name() + ": the character's skin lacks " + missing +
                                 " (each anchor needs its item container)");
}

void GameCharacter::onUpdate() {
    // Until Init has run, the character neither obeys the joystick nor changes its pose.
    if (!_inited) return;
    OnMoving();
    UpdateAnimation();
}

void GameCharacter::Init() {
    ShowPackage(false);
    _inited = true;
}

// Overwrites every skin handle, with null where the new skin lacks the object, so nothing keeps
// pointing into the previous skin. `package` starts out as the hand container here.
void GameCharacter::InitSkinParam() {
    _controller = eng::Handle<eng::CharacterController>(getComponent<eng::CharacterController>());
    eng::Transform* skin = _skin.get();
    auto find = [&](const char* name) -> eng::Transform* {
        return skin ? QelTransformExt::Walk2Find(*skin, name) : nullptr;
    };
    _handPackage = find(kHandPackage);
    _cartPackage = find(kCartPackage);
    _upgradeEffect = find(kUpgradeEffect);
    bodyMoneyPos = find(kBodyMoneyPos);
    package = eng::Handle<IPackage>(packageOn(_handPackage.get()));
    boxPackage = eng::Handle<IPackage>(packageOn(find(kCartBoxPackage)));

    // This search covers the whole character and not just the skin, so a replaced skin must
    // already be detached or its animator could be found.
    animator = eng::Handle<eng::Animator>(gameObject().getComponentInChildren<eng::Animator>(true));
    stateHash = eng::Animator::stringToHash("state");
    speedMultiHash = eng::Animator::stringToHash("speedMulti");
    // A speed of 5 plays at normal rate; 7.5 would give 1.5.
    if (eng::Animator* anim = animator.get())
        if (anim->hasParameter("speedMulti")) anim->setFloat(speedMultiHash, speed / 5.0f);
}

void GameCharacter::ShowPackage(bool withCart) {
    const MartModel& model = MartModel::inst();
    if (eng::Transform* hand = _handPackage.get()) hand->gameObject().setActive(!withCart);
    eng::Transform* cartAnchor = _cartPackage.get();
    // The anchor's parent is switched, not the anchor alone, so everything under that parent
    // appears and disappears with it.
    if (cartAnchor && cartAnchor->parent()) cartAnchor->parent()->gameObject().setActive(withCart);
    package = eng::Handle<IPackage>(packageOn(withCart ? cartAnchor : _handPackage.get()));
    if (eng::CharacterController* ctrl = _controller.get())
        ctrl->center = withCart ? model.CART_CHARACTER_CTRL_CENTER : model.NO_CART_CHARACTER_CTRL_CENTER;
    if (auto* box = getComponent<eng::BoxCollider>()) {
        box->center = withCart ? model.CART_COLLIDER_CENTER : model.NO_CART_COLLIDER_CENTER;
        box->size = withCart ? model.CART_COLLIDER_SIZE : model.NO_CART_COLLIDER_SIZE;
    }
    if (eng::Transform* skin = _skin.get())
        skin->setLocalPosition(withCart ? model.CART_SKIN_POSITION : eng::Vec3::zero());
    useCart = withCart;
}

void GameCharacter::ShowHandPackage() {
    if (eng::Transform* hand = _handPackage.get()) hand->gameObject().setActive(true);
}

void GameCharacter::HideHandPackage() {
    if (eng::Transform* hand = _handPackage.get()) hand->gameObject().setActive(false);
}

// The state is kept in _curState too, so that GetCurState has an answer when there is no animator
// or it lacks the parameter.
void GameCharacter::ChangeState(MartPlayerState state) {
    _curState = state;
    eng::Animator* anim = animator.get();
    if (anim && anim->hasParameter("state")) anim->setInteger(stateHash, static_cast<int>(state));
}

MartPlayerState GameCharacter::GetCurState() const {
    eng::Animator* anim = animator.get();
    if (anim && anim->hasParameter("state")) return static_cast<MartPlayerState>(anim->getInteger(stateHash));
    return _curState;
}

void GameCharacter::ClearHandPackage() {
    if (IPackage* p = package.get()) p->Clear();
}

void GameCharacter::SetCameraFollow() {
    MartSceneManager* mgr = MartSceneManager::inst();
    if (FollowPlayer* rig = mgr ? mgr->cameraFollow.get() : nullptr) rig->SetTarget(&transform());
}

bool GameCharacter::IsCameraTarget() const {
    MartSceneManager* mgr = MartSceneManager::inst();
    FollowPlayer* rig = mgr ? mgr->cameraFollow.get() : nullptr;
    return rig && rig->GetTarget() == &transform();
}

std::vector<eng::Prefab> GameCharacter::GetSkinPool() {
    MartResourcePool* pool = MartResourcePool::inst();
    auto single = [](const eng::Prefab& skin) {
        return skin.empty() ? std::vector<eng::Prefab>{} : std::vector<eng::Prefab>{skin};
    };
    switch (charType) {
        case MartCharacterType::CUSTOMER: return pool ? pool->customerSkins : std::vector<eng::Prefab>{};
        case MartCharacterType::EMPLOYEE: return pool ? single(pool->employeeSkin) : std::vector<eng::Prefab>{};
        case MartCharacterType::PLAYER: return pool ? single(pool->playerSkin) : std::vector<eng::Prefab>{};
        case MartCharacterType::PORTER: return pool ? single(pool->porterSkin) : std::vector<eng::Prefab>{};
    }
    // Reached only by a type without a case above; a missing pool returns an empty list silently.
    eng::Log::warning("unhandle charType: " + EnumName(charType));
    return {};
}

void GameCharacter::ChangeRandomSkin() {
    std::vector<eng::Prefab> skins = GetSkinPool();
    if (skins.empty()) return;
    _skinIdx = eng::Random::shared().range(0, static_cast<int>(skins.size()));
    ChangeSkin(skins[static_cast<std::size_t>(_skinIdx)]);
}

void GameCharacter::ChangeSkin(const eng::Prefab& skinTemplate) {
    if (skinTemplate.empty()) {
        eng::Log::warning(gameObject().name() + ": ChangeSkin without a skin template");
        return;
    }
    eng::GameObject* made = world().instantiate(skinTemplate, &transform());
    if (!made) return;  // the engine logged the bad template; the old skin stays
    if (eng::Transform* old = _skin.get()) {
        // Detached first, so that the anchor search below cannot find the old skin's anchors.
        old->setParent(nullptr);
        world().destroy(&old->gameObject());
    }
    QelTransformExt::ResetLocal(made->transform());
    _skin = &made->transform();
    // Must follow the assignment of _skin, since the anchors are searched for beneath it.
    InitSkinParam();
}

void GameCharacter::ShowUpgradeEffect() {
    eng::Transform* fx = _upgradeEffect.get();
    if (!fx) return;
    // Switching off first makes the effect start afresh even when it is still active from an
    // earlier upgrade.
    fx->gameObject().setActive(false);
    fx->gameObject().setActive(true);
}

void GameCharacter::SetSpeed(float newSpeed) {
    (void)newSpeed;
    speed = 0;
}

void GameCharacter::RefreshSpeed() { speed = MartModel::inst().DEFAULT_SPEED; }

int GameCharacter::GetHandStackMax() { return MartModel::inst().DEFAULT_STACK_CNT; }

// This and CartPackage read their own anchor, whichever of the two `package` currently points to.
IPackage* GameCharacter::HandPackage() const { return packageOn(_handPackage.get()); }

IPackage* GameCharacter::CartPackage() const { return packageOn(_cartPackage.get()); }

IPackage* GameCharacter::BodyMoneyPackage() const { return packageOn(bodyMoneyPos.get()); }

void GameCharacter::OnMoving() {
    // For every other character `moving` is left as it was, to be set by MoveByPathFollower or
    // UpdateMovingOn.
    if (!IsCameraTarget()) return;
    MartSceneManager* mgr = MartSceneManager::inst();
    const eng::Vec3 dir = mgr ? mgr->FetchMovingDirection() : eng::Vec3::zero();
    // The limit is 0.05 squared: a push of 0.04 gives 0.0016 and counts as still, 0.06 gives
    // 0.0036 and walks.
    if (dir.sqrLength() < kMinMoveSqr) {
        moving = false;
        return;
    }
    moving = true;
    transform().setRotation(eng::Quat::lookRotation(dir, eng::Vec3::up()));
    // The step uses the facing just set, so how far the stick is pushed does not change the pace:
    // speed 5 over 0.02 s is always 0.1.
    const eng::Vec3 step = transform().forward() * (speed * world().time().deltaTime);
    if (eng::CharacterController* ctrl = _controller.get()) ctrl->move(step);
    else transform().setPosition(transform().position() + step);
}

eng::PathFollower* GameCharacter::Follower() const { return getComponent<eng::PathFollower>(); }

void GameCharacter::MoveByPathFollower() {
    eng::PathFollower* follower = Follower();
    if (!follower) {
        moving = false;
        return;
    }
    follower->maxSpeed = speed;
    // Judged by real velocity, so a follower that may move but is standing still counts as idle.
    // UpdateMovingOn asks only for permission to move and a positive speed.
    moving = follower->canMove && follower->velocity().sqrLength() > kMinMoveSqr;
}

void GameCharacter::UpdateAnimation() {
    IPackage* carried = package.get();
    const bool carrying = carried && !carried->Empty();
    const bool runner = charType == MartCharacterType::EMPLOYEE || charType == MartCharacterType::PLAYER;
    MartPlayerState next;
    if (moving) {
        if (useCart) next = MartPlayerState::DRIVE_WALK;
        else if (carrying) next = runner ? MartPlayerState::TAKE_RUN : MartPlayerState::TAKE_WALK;
        else next = runner ? MartPlayerState::RUN : MartPlayerState::WALK;
    } else {
        // Asks GetCurState, which prefers the animator's value. Returning here leaves the pose
        // alone; walking or another ChangeState ends it.
        if (IsWorkPose(GetCurState())) return;
        if (useCart) next = MartPlayerState::DRIVE_IDLE;
        else next = carrying ? MartPlayerState::TAKE_IDLE : MartPlayerState::IDLE;
    }
    ChangeState(next);
}

// One entry per carried item, duplicates included: three items of one kind give the same id three
// times. Empty slots and tags that map to no item are skipped.
std::vector<int> GameCharacter::HandItemIds() const {
    std::vector<int> ids;
    IPackage* hand = package.get();
    if (!hand) return ids;
    for (const eng::Handle<eng::Transform>& slot : hand->GetAllItem()) {
        eng::Transform* item = slot.get();
        if (!item) continue;
        const MartItem id = GameTool::ItemTagToId(item->gameObject().tag());
        if (id != MartItem::NONE) ids.push_back(static_cast<int>(id));
    }
    return ids;
}

void GameCharacter::UpdateMovingOn(eng::PathFollower* follower) {
    moving = follower && follower->canMove && speed > 0;
}

// Keeps the three copies of the speed equal: the character's, the follower's limit and the tree's
// variable. Follower and tree may be null.
void GameCharacter::SetSpeedOn(float newSpeed, eng::PathFollower* follower, eng::BehaviourTree* tree) {
    speed = newSpeed;
    if (follower) follower->maxSpeed = newSpeed;
    if (tree && tree->hasVariable("moveSpeed")) tree->setVariable("moveSpeed", newSpeed);
}

// Lets an area act once per physics step when several stay calls arrive for it: with two in one
// step, the first returns true and the second false. Each area has its own record, and those of
// destroyed areas are dropped first.
bool GameCharacter::FirstStayThisStep(eng::GameObject& area) {
    std::erase_if(_stays, [](const AreaStay& s) { return !s.area; });
    const double step = world().time().fixedTime;
    auto it = std::find_if(_stays.begin(), _stays.end(), [&](const AreaStay& s) { return s.area.get() == &area; });
    if (it == _stays.end()) {
        // No physics time is -1, so the first call for a new area returns true.
        _stays.push_back({area.handle(), -1});
        it = std::prev(_stays.end());
    }
    // Exact comparison works because the clock holds the same value throughout one physics step.
    if (it->step == step) return false;
    it->step = step;
    return true;
}
