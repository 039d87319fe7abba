#pragma once
// The character the person playing drives with the joystick. Standing in a tagged trigger area it
// takes goods out of a box shelf's boxes, puts them on stands and on the raw side of conversion
// tables, empties its hands into the bin and collects the checkout's money pile; each area first
// waits out an entry delay. While it stands in any area it raises PLAYER_STAY_TRIGGER at every
// physics step, except during that delay. What it carries is saved under "player_hand_items" after
// each change and restored at scene start. One per supermarket scene, reached through inst().
//
// Scene data fields: those of GameCharacter, plus "moneyStacker" (ref to the PlayerMoneyStacker on
// its back) and "headIcon" (ref to the world-space widget over its goods).
#include <string_view>
#include <vector>

#include "mart/GameCharacter.h"
#include "platform/core/handle.h"

class PlayerMoneyStacker;
class ShelfControl;
class GameMoneyMatrix;
class GarbageControl;
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

class MartPlayer : public GameCharacter {
public:
    // The player of the current scene; none once its object is gone.
    static MartPlayer* inst() { return inst_.get(); }

    // --- scene data
    eng::Handle<PlayerMoneyStacker> moneyStacker;
    // The widget's scene object; its panel shows the full-hands label.
    eng::Handle<eng::Transform> headIcon;

    // --- state
    // The head widget has the full-hands panel (taken when the player starts).
    bool _frmPlayerHead = false;
    // Remaining entry delay of the current area, in seconds of game time.
    float triggerTime = 0;
    // Real time at which the current money collection began; 0 when none runs.
    double pushTakeTimeStart = 0;
    // Money collected since the last "getmoney" event.
    int totalAddMoney = 0;
    // Whether the full-hands label is showing (mirrors what the panel was last told).
    bool maxTagShown = false;

    // --- hooks
    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    void Init() override;
    void OnMoving() override;
    int GetHandStackMax() override;

    // Refills the hand from "player_hand_items", snapped, in saved order.
    void RecoverHandPackage();
    // Takes the pose of the scene manager's born point for the current runner map.
    void InitPosition();
    // Pops the last good with that tag from the hand ("" for any) and saves the hand when one came out.
    eng::Transform* PopBackItem(std::string_view tag);
    // PopBackItem("") and destroys what came out.
    void ClearOneHandPackageItem();
    void SaveHandPackage();
    // Bills taken per money tick from a pile of `totalMoney` capacity.
    int GetFlyMoneyCnt(int totalMoney);
    void UpdateMaxTag();
    void SendCollectMoneyEvent();

    // --- the transfers, one per area kind; `area` is the trigger area's object
    void TakeFromShelf(ShelfControl& shelf);
    void PutOnStand(ShelfControl& stand);
    void CollectMoney(GameMoneyMatrix& pile);
    void EmptyIntoBin(GarbageControl& bin);

private:
    // An area the player touches, with how many of its colliders touch it and the physics step of
    // its last handled stay.
    struct AreaContact {
        eng::Handle<eng::GameObject> area;
        int contacts = 0;
        double lastStep = -1.0;
    };
    AreaContact* Contact(eng::GameObject& area, bool create);
    // A trigger area: a trigger collider that is neither a person nor something the player carries.
    bool IsArea(const eng::Collider& other) const;
    // The ShelfControl on the area's parent; none (reported once) for an authoring error.
    ShelfControl* AreaShelf(eng::GameObject& area);
    void ReportAuthoring(eng::GameObject& area, const char* what);

    std::vector<AreaContact> _areas;
    std::vector<eng::Handle<eng::GameObject>> _reported;

    // The take step from a box that is open (or has just opened).
    void TakeFromBox(eng::Handle<ShelfControl> shelf, eng::Handle<eng::Transform> box);
    // True while the entry delay of the current area runs; lowers it by the step's time.
    bool EntryDelayRunning();
    double Now() const;

    static inline eng::Handle<MartPlayer> inst_;
};
