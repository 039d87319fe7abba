#pragma once
// The contact window (CONTACT_US), opened by the rating window: its button hands a support mail to
// the device's mail client and closes. The address is a setting (EmailTool::SetSupportAddress, the
// --support-address option); with none set, or one that is not a plain mail address, the window
// says so and opens nothing.
#include <string_view>

#include "platform/core/handle.h"
#include "screens/WindowClicks.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class MartContactUsWindow : public WindowExtend {
public:
    MartContactUsWindow();

    UI::MartScene::UIMartContactUsFrame* frame() const { return _frmContact.get(); }
    // A plain mail address: one '@' between a non-empty name and domain, of letters, digits and
    // . _ + - only, so nothing in it can add to or cut the link it goes into.
    static bool IsUsableAddress(std::string_view address);
    void OnContactUsClick();

    void dispose() override;

protected:
    void onInit() override;

private:
    void InitView();
    void InitControl();
    void OnCloseAll() { Close(); }

    eng::Handle<UI::MartScene::UIMartContactUsFrame> _frmContact;
    WindowClicks _clicks;
    bool _handlersAdded = false;
};
