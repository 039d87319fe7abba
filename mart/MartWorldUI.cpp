/*
 * Writes values into the generated MartScene widgets that hang on scene objects. A draw call finds
 * the widget through the object's probe, casts it to the frame class it expects and sets the parts
 * that exist, so a missing probe, another frame class or an absent child turns the call into a
 * no-op. The class keeps no state, and callers call again whenever a value changes. The last three
 * methods ask about or pass on to the world-space stage itself.
 */
#include "mart/MartWorldUI.h"

#include <algorithm>

#include "mart/UIMartStackItemCom.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/gui/label.h"
#include "platform/gui/package.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/QelWorldUIProbe.h"
#include "ui/QelWorldUIStageBase.h"

namespace MS = UI::MartScene;

namespace {
template <class T>
T* FrameOf(eng::GameObject& go) {
    // The cast gives null both for a missing widget and for one of another class, so callers need
    // a single null test.
    return dynamic_cast<T*>(MartWorldUI::WidgetOf(go));
}

void SetFill(eng::gui::Image* img, float fill) {
    // Clamped because callers may pass a ratio outside 0 to 1: 1.3 fills the image fully and -0.2
    // empties it.
    if (img) img->setFillAmount(std::clamp(fill, 0.0f, 1.0f));
}
}  // namespace

eng::gui::Widget* MartWorldUI::WidgetOf(eng::GameObject& widgetObject) {
    QelWorldUIProbe* probe = widgetObject.getComponent<QelWorldUIProbe>();
    return probe ? probe->ui() : nullptr;
}

std::string MartWorldUI::ResolveIconUrl(const std::string& url) {
    constexpr std::string_view kPrefix = "ui://";
    if (url.rfind(kPrefix, 0) != 0) return url;
    const auto slash = url.find('/', kPrefix.size());
    if (slash == std::string::npos) return url;
    const std::string pkg = url.substr(kPrefix.size(), slash - kPrefix.size());
    const std::string item = url.substr(slash + 1);
    std::string resolved = eng::gui::Packages::url(pkg, item);
    // A package or item that cannot be resolved keeps its original text instead of becoming an
    // empty address.
    return resolved.empty() ? url : resolved;
}

void MartWorldUI::SetFloorCntText(eng::GameObject& widget, const std::string& text) {
    auto* frame = FrameOf<MS::UIMartFloorCntFrame>(widget);
    if (!frame || !frame->comCnt || !frame->comCnt->txtMsg) return;
    frame->comCnt->txtMsg->setText(text);
}

bool MartWorldUI::HasPlayerHeadFrame(eng::Transform& headIcon) {
    // Without a world-space stage the label lives in the player's state alone.
    if (!QelWorldUIStageBase::inst()) return true;
    return FrameOf<MS::UIMartPlayerHeadFrame>(headIcon.gameObject()) != nullptr;
}

void MartWorldUI::ShowPlayerHeadMax(eng::Transform& headIcon, bool visible) {
    auto* frame = FrameOf<MS::UIMartPlayerHeadFrame>(headIcon.gameObject());
    if (frame && frame->txtMax) frame->txtMax->setVisible(visible);
}

void MartWorldUI::DrawUnlockProgress(eng::Transform& widget, eng::Vec2 size, const std::string& page,
                                     const std::string& moneyText, float fill) {
    auto* frame = FrameOf<MS::UIMartUnlockProcessFrame>(widget.gameObject());
    if (!frame) return;
    // A size that is zero or negative on either axis leaves the frame at its present size.
    if (size.x > 0 && size.y > 0) frame->setSize(size.x, size.y);
    // The object's own x and y scale is copied onto the frame at each draw, so a scale change
    // shows only after the next call.
    const eng::Vec3 s = widget.localScale();
    frame->setScale(s.x, s.y);
    if (auto* icon = frame->frmBuildingIcon.get(); icon && icon->ctrlBuilding) icon->ctrlBuilding->setSelectedPage(page);
    if (frame->txtMoney) frame->txtMoney->setText(moneyText);
    SetFill(frame->imgProgess.get(), fill);
}

void MartWorldUI::DrawEnterParkourProgress(eng::Transform& widget, float fill) {
    auto* frame = FrameOf<MS::UIMartEnterParkourFrame>(widget.gameObject());
    if (frame && frame->comIcon) SetFill(frame->comIcon->imgProgress.get(), fill);
}

void MartWorldUI::ShowCharacterHeadIcon(eng::Transform& widget, const std::string& page) {
    auto* frame = FrameOf<MS::UIMartEmployeeUnlockFrame>(widget.gameObject());
    if (frame && frame->comIcon && frame->comIcon->ctrlIcon) frame->comIcon->ctrlIcon->setSelectedPage(page);
}

void MartWorldUI::SetOpProgressFill(eng::Transform& widget, float fill) {
    auto* frame = FrameOf<MS::UIMartOpProgressFrame>(widget.gameObject());
    if (frame && frame->comProgress) SetFill(frame->comProgress->imgProgress.get(), fill);
}

void MartWorldUI::DrawWish(eng::Transform& widget, int page, const std::string& iconUrl, const std::string& countText) {
    auto* frame = FrameOf<MS::UIMartItemWishFrame>(widget.gameObject());
    MS::UIMartItemWishCom* item = frame ? frame->comItem.get() : nullptr;
    // A bubble without its inner item has nothing to draw, so the three parts below are tested
    // only for themselves.
    if (!item) return;
    if (item->ctrlStyle) item->ctrlStyle->setSelectedIndex(page);
    if (item->imgIcon) item->imgIcon->setUrl(ResolveIconUrl(iconUrl));
    if (item->txtCnt) item->txtCnt->setText(countText);
}

void MartWorldUI::DrawStackList(eng::Transform& widget, const UIMartStackItemCom& list) {
    auto* frame = FrameOf<MS::UIMartStackItemFrame>(widget.gameObject());
    MS::UIMartStackItemCom* com = frame ? frame->comItem.get() : nullptr;
    eng::gui::ListView* rows = com ? com->lstItemCnt.get() : nullptr;
    if (!rows) return;
    struct Row {
        std::string icon, text;
    };
    // The rows are copied out, and the renderer below captures that copy by value. The list may
    // call the renderer after this method has returned, when the source is gone: DrawTruckLoad
    // passes a local one.
    std::vector<Row> shown;
    for (int i = 0; i < list.RowCount(); ++i) shown.push_back({ResolveIconUrl(list.RowIconUrl(i)), list.RowText(i)});
    rows->itemRenderer = [shown](int index, eng::gui::Widget* item) {
        auto* cell = dynamic_cast<MS::UIItemCntCom*>(item);
        // Guards against a cell of another class and an index outside the copied rows.
        if (!cell || index < 0 || index >= static_cast<int>(shown.size())) return;
        if (cell->imgIcon) cell->imgIcon->setUrl(shown[static_cast<size_t>(index)].icon);
        if (cell->txtCnt) cell->txtCnt->setText(shown[static_cast<size_t>(index)].text);
    };
    // The count is set after the renderer, so rows made for it are filled from the new data, and
    // the fit comes last because it depends on the row count.
    rows->setNumItems(static_cast<int>(shown.size()));
    rows->resizeToFit();
}

void MartWorldUI::DrawTruckLoad(eng::Transform& widget, const std::vector<MartItemInfo>& rows) {
    // Goes through a temporary stack list so that the truck's rows get the same icons and texts as
    // any other list drawn by DrawStackList.
    UIMartStackItemCom list;
    list.SetItemList(rows);
    DrawStackList(widget, list);
}

bool MartWorldUI::StagePresent() { return QelWorldUIStageBase::inst() != nullptr; }

bool MartWorldUI::StageReady() {
    QelWorldUIStageBase* stage = QelWorldUIStageBase::inst();
    return stage && stage->isReady();
}

void MartWorldUI::ValidateRoot() {
    if (QelWorldUIStageBase* stage = QelWorldUIStageBase::inst()) stage->ValidateRoot();
}
