/*
 * SetText and OnUICreated both end in Apply, which does nothing while there is no label to reach,
 * so the text and the widget may arrive in either order and the later one causes the visible
 * write.
 */
#include "runner/ParkourEndRoadMsgProbe.h"

#include "platform/core/component_registry.h"
#include "ui/Main/MainBinder.h"

namespace {
// The cast gives null for a null widget as well as for one of another type, so callers need to
// test only the result.
UI::Main::UIParkourEndRoadMsgCom* msgOf(eng::gui::Widget* w) {
    auto* frame = dynamic_cast<UI::Main::UIParkourEndRoadMsgFrame*>(w);
    return frame ? frame->comMsg.get() : nullptr;
}
}  // namespace

void ParkourEndRoadMsgProbe::SetText(const std::string& text) {
    _text = text;
    Apply();
}

std::string ParkourEndRoadMsgProbe::ShownText() const {
    auto* msg = msgOf(uiIfMade());
    eng::gui::Label* label = msg ? msg->txtMsg.get() : nullptr;
    return label ? label->text() : std::string();
}

void ParkourEndRoadMsgProbe::OnUICreated() { Apply(); }

void ParkourEndRoadMsgProbe::Apply() {
    auto* msg = msgOf(uiIfMade());
    if (eng::gui::Label* label = msg ? msg->txtMsg.get() : nullptr) label->setText(_text);
}

// _text is not registered, so it comes only through SetText.
void registerParkourEndRoadMsgProbe() {
    eng::ComponentRegistry::instance()
        .add<ParkourEndRoadMsgProbe>("ParkourEndRoadMsgProbe")
        .field("packageName", &ParkourEndRoadMsgProbe::packageName)
        .field("componentName", &ParkourEndRoadMsgProbe::componentName)
        .field("_useGlobalAlign", &ParkourEndRoadMsgProbe::_useGlobalAlign)
        .field("_sortingOrder", &ParkourEndRoadMsgProbe::_sortingOrder);
}
