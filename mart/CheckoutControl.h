#pragma once
// The checkout counter (building 101): the customers' queue, who works the counter (a cashier
// employee, or the player standing on the operator's spot), and the timed packing of the first
// customer in line: a box pops up, the customer's goods fly into it, it closes and goes into the
// cart or hands, the whole wish list's price is paid into the counter's money pile and the customer
// is released. The pile's money is saved as the counter's record cnt0.
//
// Scene data fields: "buildingId" (int, 101), "queuingArea" (ref to a PositionArea),
// "employeePos", "lookatPos" (refs), "checkoutTrigger" (ref to the operator spot's TriggerDelegate),
// "progress" (ref to the progress widget object). Found at creation: the children "BoxPos" and
// "MoneyPool" (with its GameMoneyMatrix).

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "state/MartEnums.h"

namespace eng {
class Collider;
}
class GameCharacter;
class GameMoneyMatrix;
class MartCustomer;
class PositionArea;
class TriggerDelegate;
class BoxControl;

class CheckoutControl : public eng::Component {
public:
    // Most bills made for one customer's payment; the pile's amount is exact regardless.
    static constexpr int MAX_BILLS_PER_CUSTOMER = 20;
    // Squared distance to its spot under which a still customer counts as arrived.
    static constexpr float READY_SQR_DISTANCE = 0.05f;

    // --- scene data
    MartBuilding buildingId = MartBuilding::CHECKOUT_COUNTER;
    eng::Handle<PositionArea> queuingArea;
    eng::Handle<eng::Transform> employeePos;
    eng::Handle<eng::Transform> lookatPos;
    eng::Handle<TriggerDelegate> checkoutTrigger;
    eng::Handle<eng::Transform> progress;

    // --- state
    // The employee working the counter (set and cleared by the employees' tasks).
    eng::Handle<GameCharacter> cashier;
    bool playerEnter = false;
    static inline float lastPackItemTime = 0;
    bool packing = false;
    eng::Handle<eng::Transform> boxPos;
    eng::Handle<GameMoneyMatrix> moneyPool;
    float packLeftTime = 0;
    float progressFill = 0;  // what the progress bar shows, 0..1
    int _playerContacts = 0;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    void InitMoneyInfo();
    void OnPlayerEnter(eng::Collider& collider);
    void OnPlayerExit(eng::Collider& collider);
    void OnMoneyChange();
    void SaveMoneyInfo();
    bool IsCustomerReady(MartCustomer* customer);
    int GetCustomerReadyCnt();
    void CheckPackCustomerItems();
    void PackCustomerItems(MartCustomer* customer);
    void UpdateProgress();

private:
    // The steps of one packing, each holding the box and customer it was made for.
    void OnBoxAppeared(eng::Handle<BoxControl> box, eng::Handle<MartCustomer> customer);
    void OnBoxClosed(eng::Handle<BoxControl> box, eng::Handle<MartCustomer> customer);
    void Pay(eng::Handle<MartCustomer> customer);
    void Release(eng::Handle<MartCustomer> customer);
    bool OperatedNow();
    void SetProgressVisible(bool on);
};
