#pragma once
// The coin fly (FLY_CURRENCY), the one window kind that may be open several times at once: it
// plays its frame's "coin_anim" once and closes itself when that ends. The coins hold still while
// the UI root is hidden (an upgrade's camera flight) and go on when it shows again.
#include <cstdint>

#include "platform/core/handle.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/WindowExtend.h"

class FlyCurrencyWindow : public WindowExtend {
public:
    FlyCurrencyWindow();

    UI::Gears::UIFlyCurrencyFrame* frame() const { return _frmFlyCurrency.get(); }
    void dispose() override;

protected:
    void onInit() override;

private:
    void CheckRootShown();
    void OnCoinAnimEnd();
    void OnCloseAll() { Close(); }

    eng::Handle<UI::Gears::UIFlyCurrencyFrame> _frmFlyCurrency;
    std::uint32_t _timer = 0;
    bool _handlersAdded = false;
};
