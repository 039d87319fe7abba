#pragma once
// What the hire window (MART_UNLOCK_CHARACTER) offers for a hire or porter area, without the
// window: the rest of the price, which page the window shows, and the three ways to hire — money,
// a rewarded video ("scn_video_employee") or UNLOCK_CHARACTER_NEED_DIAMOND diamonds. Each way
// unlocks the slot at once (SlotBase::UnlockSlot, which brings the person), and the window closes
// when a call answers true. The window holds one of these for its slot.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/handle.h"

class SlotUnlcokEmployee;

class MartUnlockCharacterHire {
public:
    static constexpr const char* VIDEO_PLACEMENT = "scn_video_employee";

    explicit MartUnlockCharacterHire(SlotUnlcokEmployee* slot);

    // The slot is still there and still offered (not unlocked).
    bool CanHire() const;
    // The slot's price less what was paid in; 0 for a free or gone slot.
    int RestPrice() const;
    // The page of ctrlAdUnlock: 1 when the balance is short of the rest of the price, else 0.
    int AdUnlockPage() const;
    std::string MoneyText() const;
    std::string DiamondText() const;
    // The page of the video button's ctrlAdAvaiable: 1 when a video can be shown.
    int VideoPage() const;

    // The balance pays the rest of the price: it is taken, the record is paid in full and the slot
    // unlocks. False (nothing changes) when the balance is short or the slot cannot be hired.
    bool OnMoneyUnlock();
    // Three diamonds hire; the money paid in so far stays as it was. False with fewer diamonds.
    bool OnDiamondUnlock();
    // With no video available a load is asked for and nothing else happens. Otherwise the video is
    // shown (once at a time); `onDone` gets true when it was watched to the reward and the slot
    // unlocked, false for a refused or broken-off video (the window then stays open).
    void OnAdUnlock(const std::function<void(bool hired)>& onDone);
    bool watchingAd() const { return *_watchingAd; }

private:
    eng::Handle<SlotUnlcokEmployee> _slot;
    // Shared with a video's callback, which may come after this is gone.
    std::shared_ptr<bool> _watchingAd = std::make_shared<bool>(false);
};
