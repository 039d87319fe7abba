#pragma once
// Relations keep a widget placed against its parent or a sibling when that one moves or resizes,
// so a layout made for the 720x1280 design fits any screen. Each relation names an edge of the
// owner and an edge of the target; when the target changes, the owner keeps its distance (or,
// for the "ext" kinds and width/height, stretches).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace eng::gui {

class Widget;

enum class RelationType : std::uint8_t {
    LeftLeft, LeftCenter, LeftRight, CenterCenter, RightLeft, RightCenter, RightRight,
    TopTop, TopMiddle, TopBottom, MiddleMiddle, BottomTop, BottomMiddle, BottomBottom,
    Width, Height,
    LeftExtLeft, LeftExtRight, RightExtLeft, RightExtRight,
    TopExtTop, TopExtBottom, BottomExtTop, BottomExtBottom,
    Size,
};

// "left-left", "center-center", "right-right", "top-top", "middle-middle", "bottom-bottom",
// "width-width", "height-height", "size", "leftext-left", "rightext-right", ... ; none otherwise.
std::optional<RelationType> relationFromName(std::string_view name);

class Relations {
public:
    explicit Relations(Widget* owner) : owner_(owner) {}

    // target: the owner's parent or a sibling.
    void add(Widget* target, RelationType type);
    void remove(Widget* target, RelationType type);
    void clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }

    // Called by the toolkit when `target` moved by (dx, dy) and/or resized by (dw, dh).
    void onTargetChanged(const Widget* target, float dx, float dy, float dw, float dh);

private:
    struct Item {
        Handle<Widget> target;
        RelationType type;
    };
    Widget* owner_;
    std::vector<Item> items_;
};

}  // namespace eng::gui
