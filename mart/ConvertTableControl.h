#pragma once
// A conversion table: it sits on the same object as the stand of its product (a ShelfControl with a
// raw-goods side). An automatic table takes one landed raw good at a time, works it for the
// product's conversion time (game time, at the table's speed level) and puts one product onto the
// stand, then rests for convCD seconds (real time). A table with needHuman only runs while a
// character stands still at its operator's spot. The canned-tomato and fried-egg tables never
// convert by themselves: the player standing in their area opens the conversion window.
//
// Scene data fields: "shelfCtrl" (ref to the ShelfControl), "enterTrigger", "areaTriggerDelegate"
// (refs to TriggerDelegates), "progress" (ref to the progress widget object), "convCD" (float),
// "convertStartPos", "convPos", "playerPos" (refs), "animator" (ref, optional), "needHuman" (bool).
#include <vector>

#include "mart/GameCharacter.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "foundation/delegate_def.h"

namespace eng {
class Animator;
class Collider;
}  // namespace eng
class ShelfControl;
class TriggerDelegate;

class ConvertTableControl : public eng::Component {
public:
    // A raw good must have rested this long on the table before it is taken.
    static constexpr float LANDED_SECONDS = 0.3f;
    // Flight of a raw good into an automatic table.
    static constexpr float TAKE_FLY_SECONDS = 0.3f;
    static constexpr float OPERATOR_TURN_SECONDS = 0.15f;
    static constexpr float PRODUCT_INTERVAL = 0.1f;

    // --- scene data
    eng::Handle<ShelfControl> shelfCtrl;
    eng::Handle<TriggerDelegate> enterTrigger;
    eng::Handle<TriggerDelegate> areaTriggerDelegate;
    eng::Handle<eng::Transform> progress;
    float convCD = 0;
    eng::Handle<eng::Transform> convertStartPos;
    eng::Handle<eng::Transform> convPos;
    eng::Handle<eng::Transform> playerPos;
    eng::Handle<eng::Animator> animator;
    bool needHuman = false;

    // --- state
    int stateHash = 0;
    double nextConvTime = 0;
    std::vector<eng::Handle<GameCharacter>> lstChars;
    float opLeftTime = 0;
    float _lastConvDuration = 0;
    bool _openedConvertItemWindow = false;
    float progressFill = 0;  // what the progress widget shows, 0..1
    // A finished product waits for room on the full product side.
    bool _productWaiting = false;

    void onCreate() override;
    void onDestroy() override;
    void onUpdate() override;

    // Puts up to that many new products onto the stand, one every 0.1 s, saving the stock after each;
    // never more than the product side has room for. Answers how many went on.
    int AddConvertItem(int addItemCount);
    // Flies the last raw good to convertStartPos, destroys it, then calls onComplete (when set). With
    // no raw good it logs and calls nothing.
    void PopMaterialItem(const calleeVoid& onComplete);
    // Puts one new raw good back onto the raw-goods side (a good taken for a product that was never
    // made) and saves the stock. False, logged, when the side has no room.
    bool ReturnMaterialItem();
    void AddCharacter(GameCharacter* character);
    void RemoveCharacter(GameCharacter* character);
    // The first operator present that is not moving; none when there is none.
    GameCharacter* GetConvertChar();
    // The operator's work pose for the table's raw good.
    MartPlayerState GetConvCharState() const;
    static MartPlayerState ConvCharStateOf(MartItem rawGood);
    // The canned-tomato and fried-egg tables.
    bool IsManualConvert() const;
    void UpdateUIProgress();
    void CheckOpenConvertItemWindow();

    void TryStartItemConvert();
    void ProgressItemConvert(float deltaTime);

    void OnCharacterEnter(eng::Collider& collider);
    void OnCharacterExit(eng::Collider& collider);
    void OnAreaTriggerEnter(eng::Collider& collider);
    void OnAreaTriggerStay(eng::Collider& collider);
    void OnAreaTriggerExit(eng::Collider& collider);

private:
    void SetAnimState(int value);
    void SetProgressVisible(bool on);
    double Now() const;
};
