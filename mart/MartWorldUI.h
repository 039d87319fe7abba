#pragma once
// Fills the supermarket's world-space widgets (the UI of the QelWorldUIProbe on a widget object)
// from the values the scene components keep: counts, prices, fills, icons and labels. A widget
// object without a probe, or whose widget is not made yet, is left alone.
#include <string>
#include <vector>

#include "state/MartRecords.h"

#include "platform/math/math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng
namespace eng::gui {
class Widget;
}
class UIMartStackItemCom;

class MartWorldUI {
public:
    // The widget of the probe on the object, made on first need; none without a probe or a stage.
    static eng::gui::Widget* WidgetOf(eng::GameObject& widgetObject);
    // "ui://<package>/<item>" as the toolkit's item address; other texts as they are.
    static std::string ResolveIconUrl(const std::string& url);

    static void SetFloorCntText(eng::GameObject& widget, const std::string& text);
    static bool HasPlayerHeadFrame(eng::Transform& headIcon);
    static void ShowPlayerHeadMax(eng::Transform& headIcon, bool visible);
    static void DrawUnlockProgress(eng::Transform& widget, eng::Vec2 size, const std::string& page,
                                   const std::string& moneyText, float fill);
    static void DrawEnterParkourProgress(eng::Transform& widget, float fill);
    static void ShowCharacterHeadIcon(eng::Transform& widget, const std::string& page);
    static void SetOpProgressFill(eng::Transform& widget, float fill);
    // A customer's bubble: page 0 a wish with its count, 1 on the way to the checkout.
    static void DrawWish(eng::Transform& widget, int page, const std::string& iconUrl, const std::string& countText);
    // The truck's load list from its rows.
    static void DrawStackList(eng::Transform& widget, const UIMartStackItemCom& list);
    static void DrawTruckLoad(eng::Transform& widget, const std::vector<MartItemInfo>& rows);
    // The scene has a world-space stage; it has one and its root is known.
    static bool StagePresent();
    static bool StageReady();
    static void ValidateRoot();
};
