#pragma once
// The hire window (MART_UNLOCK_CHARACTER), opened by a hire pad with its slot: the head of the
// person to hire and three ways to hire — money, a rewarded video or diamonds. Each way unlocks the
// slot and closes the window; closing it without a choice leaves the slot offered.
#include <memory>
#include <utility>
#include <vector>

#include "mart/MartUnlockCharacterHire.h"
#include "platform/core/handle.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class SlotUnlcokEmployee;

class MartUnlockCharacterWindow : public WindowExtend {
public:
    explicit MartUnlockCharacterWindow(eng::Handle<SlotUnlcokEmployee> slot);

    UI::MartScene::UIMartUnlockCharacterFrame* frame() const { return _frmMartUnlockCharacter.get(); }
    bool watchingAd() const { return _hire && _hire->watchingAd(); }

    void dispose() override;

protected:
    void onInit() override;

private:
    void InitModel();
    void InitView();
    void InitControl();
    void UpdateAdBtn();
    void OnAdUnlock();
    void OnMoneyUnlock();
    void OnDiamondUnlock();
    void OnVideoStateChange(bool available);
    void OnCloseAll();

    eng::Handle<SlotUnlcokEmployee> _slot;
    std::unique_ptr<MartUnlockCharacterHire> _hire;
    eng::Handle<UI::MartScene::UIMartUnlockCharacterFrame> _frmMartUnlockCharacter;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlersAdded = false;
};
