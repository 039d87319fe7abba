#pragma once
// The base of every person in the supermarket (player, employees, porters, customers): the skin
// (the visible model, a child of the character, swappable at run time), the containers goods are
// carried in (a stack in the hands, or a cart with a second container for a packed box), the
// animator state that shows walking, carrying, driving the cart or working, the walking speed and
// the per-frame movement: the joystick through the character controller for the player, a grid path
// follower for everyone else.
//
// Scene data fields: "charType" (MartCharacterType as int), "_skin" (ref to the skin child the
// template comes with).
// Skin anchors, found by name under the current skin: "HandPackage", "CartPackage" (under the cart
// model), "cartBoxPackage", "BodyMoneyPos" (each with its IPackage) and the optional "UpgradeEffect".
#include <vector>

#include "mart/IPackage.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"  // eng::Prefab
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "state/MartEnums.h"

namespace eng {
class Animator;
class BehaviourTree;
class CharacterController;
class PathFollower;
}  // namespace eng

// The values of every character's animator parameter "state".
enum class MartPlayerState : int {
    IDLE = 0,
    WALK = 1,
    TAKE_WALK = 2,
    DRIVE_WALK = 3,
    OPERATE = 4,
    TAKE_IDLE = 5,
    DRIVE_IDLE = 6,
    FRIED_EGG = 7,
    FRIED_STEAK = 8,
    RUN = 9,
    TAKE_RUN = 10,
    USE_ROASTER = 11,
    FRIED_CHICKEN = 12,
    CUT_LETTUCE = 13,
};

// States set from outside by the checkout and the conversion tables; they last until the character
// moves or their owner sets another state.
bool IsWorkPose(MartPlayerState state);

class GameCharacter : public eng::Component {
public:
    // --- scene data
    MartCharacterType charType = MartCharacterType::CUSTOMER;
    eng::Handle<eng::Transform> _skin;

    // --- state
    float speed = 0;
    bool moving = false;
    bool useCart = false;
    int _skinIdx = 0;
    bool _inited = false;
    // Real time before which the character may not take or put its next item; shared by every kind
    // of transfer of this character.
    double pushTakeTime = 0;

    eng::Handle<eng::CharacterController> _controller;
    eng::Handle<eng::Transform> _handPackage;
    eng::Handle<eng::Transform> _cartPackage;
    eng::Handle<eng::Transform> _upgradeEffect;
    // The container goods are carried in: the hand's, or the cart's while a cart is used.
    eng::Handle<IPackage> package;
    // The cart's container for the packed box.
    eng::Handle<IPackage> boxPackage;
    eng::Handle<eng::Transform> bodyMoneyPos;
    eng::Handle<eng::Animator> animator;
    int stateHash = 0;
    int speedMultiHash = 0;
    // The last state set; answers GetCurState when the animator has no "state" parameter.
    MartPlayerState _curState = MartPlayerState::IDLE;

    // --- hooks (subclasses call the base first)
    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onUpdate() override;

    // Runs once, by the scene manager at scene start or by the slot that hires the character.
    virtual void Init();
    // This frame's movement; the base follows the joystick.
    virtual void OnMoving();
    // The base stops the character whatever is passed (every caller passes 0).
    virtual void SetSpeed(float newSpeed);
    // The base goes back to MartModel::DEFAULT_SPEED.
    virtual void RefreshSpeed();
    // How many goods the character may carry; the base gives MartModel::DEFAULT_STACK_CNT.
    virtual int GetHandStackMax();

    // Switches between hands and cart (collider, controller centre and skin position follow). Goods
    // already in the container that stops being `package` stay where they are.
    void ShowPackage(bool useCart);
    void ShowHandPackage();
    void HideHandPackage();
    void ChangeState(MartPlayerState state);
    MartPlayerState GetCurState() const;
    void ClearHandPackage();
    // Makes the scene's camera rig follow this character.
    void SetCameraFollow();
    void ChangeRandomSkin();
    // The skin templates of this character's type; empty for an unhandled type.
    std::vector<eng::Prefab> GetSkinPool();
    void ChangeSkin(const eng::Prefab& skinTemplate);
    // Plays the upgrade effect again, when the skin has one.
    void ShowUpgradeEffect();

    // The container of the "HandPackage" anchor (the hand, whatever `package` is now).
    IPackage* HandPackage() const;
    IPackage* CartPackage() const;
    // The container on the "BodyMoneyPos" anchor.
    IPackage* BodyMoneyPackage() const;
    // The camera rig follows this character.
    bool IsCameraTarget() const;
    // The goods in `package`, as item ids in hand order (boxes and bills left out).
    std::vector<int> HandItemIds() const;

protected:
    // Finds the controller, the skin anchors and the animator again (at creation and after a skin
    // change).
    void InitSkinParam();
    // Chooses the animator state from moving, cart and carrying; work poses hold while standing.
    void UpdateAnimation();
    // Movement for the characters walked by a grid path follower: the follower walks at `speed`,
    // and `moving` tells whether it went anywhere this frame.
    void MoveByPathFollower();
    eng::PathFollower* Follower() const;
    // For staff walked by their own follower and tree: `moving` while it can move at some speed,
    // and a new speed reaches the follower and the tree's "moveSpeed".
    void UpdateMovingOn(eng::PathFollower* follower);
    void SetSpeedOn(float newSpeed, eng::PathFollower* follower, eng::BehaviourTree* tree);
    // True for the first stay call of this physics step in `area`: an area with several colliders
    // (or a character with several) counts once a step.
    bool FirstStayThisStep(eng::GameObject& area);

private:
    struct AreaStay {
        eng::Handle<eng::GameObject> area;
        double step = -1;
    };
    std::vector<AreaStay> _stays;
};
