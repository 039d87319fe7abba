/*
 * Offers a button that opens a support mail, and refuses to do so while the configured address
 * fails IsUsableAddress. The same test decides whether the "no address" line shows when the window
 * opens, and it runs again on the click. A successful click hands over the mail and closes the
 * window; a refused one logs the reason and leaves it open.
 */
#include "screens/MartContactUsWindow.h"

#include <string>

#include "foundation/email_tool.h"
#include "foundation/msg_type.h"
#include "platform/log/log.h"
#include "state/GameText.h"

namespace {
bool AddressChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '+' || c == '-';
}
}  // namespace

MartContactUsWindow::MartContactUsWindow() {
    modal = true;
    useModal = true;
    modalAlpha = 0.75f;
    fitType = FitScreen::FullScreen;
}

bool MartContactUsWindow::IsUsableAddress(std::string_view address) {
    const size_t at = address.find('@');
    // Refuses a missing '@', an empty name and an empty domain. The last matters further down:
    // domain.front() and domain.back() need at least one character.
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size()) return false;
    if (address.find('@', at + 1) != std::string_view::npos) return false;
    for (char c : address)
        if (c != '@' && !AddressChar(c)) return false;
    const std::string_view domain = address.substr(at + 1);
    // The domain needs a dot that is neither first nor last: "b.c" passes, while "b", ".c" and
    // "b." fail.
    return domain.find('.') != std::string_view::npos && domain.front() != '.' && domain.back() != '.';
}

void MartContactUsWindow::onInit() {
    WindowExtend::onInit();
    InitView();
    InitControl();
}

void MartContactUsWindow::InitView() {
    _frmContact = dynamic_cast<UI::MartScene::UIMartContactUsFrame*>(contentPane());
    auto* f = _frmContact.get();
    if (!f) {
        eng::Log::error("@MartContactUsWindow content is not a UIMartContactUsFrame");
        return;
    }
    // The layout's "no address" line shows only while there is no address to write to.
    if (eng::gui::Widget* line = f->child("txtNoAddress")) line->setVisible(!IsUsableAddress(EmailTool::SupportAddress()));
}

void MartContactUsWindow::InitControl() {
    // Subscribed before the frame is tested, so the window can still be closed from outside when
    // its content is wrong.
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartContactUsWindow::OnCloseAll);
    _handlersAdded = true;
    auto* f = _frmContact.get();
    if (!f) return;
    _clicks.Add(f->btnClose.get(), [this] { OnCloseBtnClick(); });
    _clicks.Add(f->btnContactUs.get(), [this] { OnContactUsClick(); });
}

void MartContactUsWindow::OnContactUsClick() {
    const std::string& address = EmailTool::SupportAddress();
    // Tested again here because the address is a setting and may have changed since InitView
    // showed or hid the line.
    if (!IsUsableAddress(address)) {
        eng::Log::warning(address.empty() ? std::string("@MartContactUsWindow no support address is set; no mail opened")
                                          : "@MartContactUsWindow the support address \"" + address +
                                                "\" is not a plain mail address; no mail opened");
        return;
    }
    // Set in a statement of its own, so the prompt is in place before EmailBody() is called below.
    // The lambda looks the text up when it is called, not now.
    EmailTool::SetBodyPrompt([] { return GameText::COMMON_15(); });
    EmailTool::SendEmailCross(address, EmailTool::EmailSubject(), EmailTool::EmailBody());
    Close();
}

void MartContactUsWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartContactUsWindow::OnCloseAll);
        _handlersAdded = false;
    }
    _clicks.Clear();
    _frmContact.reset();
    WindowExtend::dispose();
}
