// The MartLaterSteps entries that the customers, the checkout and the box fill.
#include "mart/BoxControl.h"
#include "mart/GamePackageBase.h"
#include "mart/MartCustomer.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartSceneManager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace MartLaterSteps {

// A box without a BoxControl is passed over silently.
void InitBoxControl(eng::Transform& box) {
    if (BoxControl* ctrl = BoxControl::Of(box)) ctrl->Init();
}

int CustomersUnfinishedWishCnt(MartItem item) {
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return 0;
    int n = 0;
    for (MartCustomer* c : mgr->GetCustomers()) n += c->GetUnFinishWishItemCnt(item);
    return n;
}

// Null both when the box has no BoxControl and when its package is of another type.
GamePackageBase* BoxControlPackage(eng::Transform& box) {
    BoxControl* ctrl = BoxControl::Of(box);
    return ctrl ? dynamic_cast<GamePackageBase*>(ctrl->boxPackage.get()) : nullptr;
}

MartCustomer* CustomerOf(eng::GameObject& go) { return MartCustomer::Of(go); }

// Saved data goes in before Init, so Init runs on a customer that already carries it; null means
// there is nothing to restore.
void StartCustomer(MartCustomer& customer, const CustomerSaveInfo* saved) {
    if (saved) customer.RecoveryInfo(*saved);
    customer.Init();
}

bool CustomerPackFinished(MartCustomer& customer) { return customer.packFinish; }

bool CustomerWishListFull(MartCustomer& customer) { return customer.WishListFull(); }

// A customer that has paid answers false and leaves out untouched.
bool CustomerSaveInfoOf(MartCustomer& customer, CustomerSaveInfo& out) {
    if (customer.paid) return false;
    out = customer.GetSaveInfo();
    return true;
}

// True means the step is now queued on onOpeningEnd. False means nothing was queued: no control,
// or a box neither closed nor opening.
bool DeferUntilBoxOpen(eng::Transform& box, const calleeVoid& takeStep) {
    BoxControl* ctrl = BoxControl::Of(box);
    if (!ctrl) return false;
    const MartBoxState state = ctrl->GetCurState();
    if (state != MartBoxState::CLOSED && state != MartBoxState::OPENING) return false;
    // Queued before the state change, so the step is on the list even if the opening should end
    // inside ChangeState.
    ctrl->onOpeningEnd += takeStep;
    if (state == MartBoxState::CLOSED) ctrl->ChangeState(MartBoxState::OPENING);
    return true;
}

void SetBoxOpened(eng::Transform& box) {
    BoxControl* ctrl = BoxControl::Of(box);
    if (!ctrl) return;
    ctrl->ChangeState(MartBoxState::OPEN);
    // Cleared last, so steps still queued do not fire at a later opening.
    ctrl->onOpeningEnd = calleeVoid();
}

}  // namespace MartLaterSteps
