/*
 * Decides whether a staff slot can be hired and carries out the hire by money, diamonds or video.
 * All three ways test CanHire first and end in the slot's UnlockSlot; only the money way touches
 * the paid-in amount. The slot is held by handle and looked up on each call, so the questions can
 * still be asked after it is gone.
 */
#include "mart/MartUnlockCharacterHire.h"

#include <algorithm>

#include "foundation/qel_int_extend.h"
#include "mart/MartLaterSteps.h"
#include "mart/SlotUnlcokEmployee.h"
#include "state/MartModel.h"

MartUnlockCharacterHire::MartUnlockCharacterHire(SlotUnlcokEmployee* slot) : _slot(slot) {}

bool MartUnlockCharacterHire::CanHire() const {
    SlotUnlcokEmployee* slot = _slot.get();
    return slot && MartModel::inst().GetMartBuildingInst(slot->slotId()).unlocked == 0;
}

int MartUnlockCharacterHire::RestPrice() const {
    SlotUnlcokEmployee* slot = _slot.get();
    if (!slot) return 0;
    const MartBuildingInst& rec = MartModel::inst().GetMartBuildingInst(slot->slotId());
    // A cost of 500 with 200 paid in leaves 300; a record paid beyond the cost gives 0, not a
    // negative price.
    return std::max(slot->Info().cost - rec.payed, 0);
}

int MartUnlockCharacterHire::AdUnlockPage() const { return MartModel::inst().moneyCnt() < RestPrice() ? 1 : 0; }

std::string MartUnlockCharacterHire::MoneyText() const { return QelIntExtend::FormatToKMB(RestPrice()); }

std::string MartUnlockCharacterHire::DiamondText() const {
    return std::to_string(MartModel::inst().UNLOCK_CHARACTER_NEED_DIAMOND);
}

int MartUnlockCharacterHire::VideoPage() const { return MartLaterSteps::RewardedVideoAvailable(VIDEO_PLACEMENT) ? 1 : 0; }

bool MartUnlockCharacterHire::OnMoneyUnlock() {
    if (!CanHire()) return false;
    MartModel& model = MartModel::inst();
    // The rest is read before payed is raised below, since RestPrice would then answer 0 and
    // nothing would be charged.
    const int rest = RestPrice();
    if (model.moneyCnt() < rest) return false;
    SlotUnlcokEmployee* slot = _slot.get();
    model.AddMoney(-static_cast<long long>(rest));
    MartBuildingInst& rec = model.GetMartBuildingInst(slot->slotId());
    // The larger value is kept, so an amount already above the cost is not lowered.
    rec.payed = std::max(rec.payed, slot->Info().cost);
    slot->UnlockSlot();
    return true;
}

bool MartUnlockCharacterHire::OnDiamondUnlock() {
    if (!CanHire()) return false;
    MartModel& model = MartModel::inst();
    const int need = model.UNLOCK_CHARACTER_NEED_DIAMOND;
    if (model.diamondCount() < need) return false;
    model.AddDiamond(-static_cast<long long>(need));
    // CanHire has just resolved this handle, so the slot is there.
    _slot.get()->UnlockSlot();
    return true;
}

void MartUnlockCharacterHire::OnAdUnlock(const std::function<void(bool hired)>& onDone) {
    if (!MartLaterSteps::RewardedVideoAvailable(VIDEO_PLACEMENT)) {
        MartLaterSteps::LoadRewardedVideo(VIDEO_PLACEMENT);
        return;
    }
    // A call during a running video or for a slot that cannot be hired is dropped without calling
    // onDone, just as when no video is available.
    if (*_watchingAd || !CanHire()) return;
    *_watchingAd = true;
    // The slot is held by handle: it may be gone when the video calls back.
    MartLaterSteps::ShowRewardedVideo(VIDEO_PLACEMENT, [slotRef = _slot, watching = _watchingAd, onDone](bool rewarded) {
        *watching = false;
        SlotUnlcokEmployee* slot = slotRef.get();
        // The slot is tested again because it may have been hired another way while the video ran.
        const bool hired = rewarded && slot && MartModel::inst().GetMartBuildingInst(slot->slotId()).unlocked == 0;
        if (hired) slot->UnlockSlot();
        if (onDone) onDone(hired);
    });
}
