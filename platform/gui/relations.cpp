/*
 * Moves and stretches a widget in answer to changes of its parent or siblings. Each stored item
 * pairs a target with a kind of relation, and a panel reports changes as differences in position
 * and size. The differences from all matching items are summed on the owner's current rectangle
 * and then applied in one go. No original layout is stored, so every change must be reported
 * exactly once for the owner to stay in step.
 */
#include "platform/gui/relations.h"

#include <algorithm>
#include <string>

#include "platform/gui/widget.h"

namespace eng::gui {

// Names match exactly, including case. The first half is the owner's edge and the second the
// target's; an unknown name gives none.
std::optional<RelationType> relationFromName(std::string_view name) {
    static const std::pair<const char*, RelationType> kNames[] = {
        {"left-left", RelationType::LeftLeft}, {"left-center", RelationType::LeftCenter},
        {"left-right", RelationType::LeftRight}, {"center-center", RelationType::CenterCenter},
        {"right-left", RelationType::RightLeft}, {"right-center", RelationType::RightCenter},
        {"right-right", RelationType::RightRight}, {"top-top", RelationType::TopTop},
        {"top-middle", RelationType::TopMiddle}, {"top-bottom", RelationType::TopBottom},
        {"middle-middle", RelationType::MiddleMiddle}, {"bottom-top", RelationType::BottomTop},
        {"bottom-middle", RelationType::BottomMiddle}, {"bottom-bottom", RelationType::BottomBottom},
        {"width-width", RelationType::Width}, {"height-height", RelationType::Height},
        {"leftext-left", RelationType::LeftExtLeft}, {"leftext-right", RelationType::LeftExtRight},
        {"rightext-left", RelationType::RightExtLeft}, {"rightext-right", RelationType::RightExtRight},
        {"topext-top", RelationType::TopExtTop}, {"topext-bottom", RelationType::TopExtBottom},
        {"bottomext-top", RelationType::BottomExtTop}, {"bottomext-bottom", RelationType::BottomExtBottom},
        {"size", RelationType::Size},
    };
    for (auto& [n, t] : kNames)
        if (name == n) return t;
    return std::nullopt;
}

void Relations::add(Widget* target, RelationType type) {
    if (!target || target == owner_) return;
    // A repeated pair is refused, as it would apply the same difference twice.
    for (auto& i : items_)
        if (i.target.get() == target && i.type == type) return;
    items_.push_back({Handle<Widget>(target), type});
}

void Relations::remove(Widget* target, RelationType type) {
    std::erase_if(items_, [&](const Item& i) { return i.target.get() == target && i.type == type; });
}

void Relations::onTargetChanged(const Widget* target, float dx, float dy, float dw, float dh) {
    float x = owner_->x(), y = owner_->y(), w = owner_->width(), h = owner_->height();
    bool any = false;
    for (const Item& i : items_) {
        if (i.target.get() != target) continue;
        any = true;
        switch (i.type) {
            // Both kinds shift by the same amount: the owner's width doesn't change, so its left
            // and right edges move together.
            case RelationType::LeftLeft: case RelationType::RightLeft: x += dx; break;
            // A target growing by 100 moves its centre by 50, hence the half.
            case RelationType::LeftCenter: case RelationType::CenterCenter: case RelationType::RightCenter:
                x += dx + dw * 0.5f; break;
            // The target's right edge moves by its shift plus its growth: moved 10 and widened 40,
            // it carries the owner 50 along.
            case RelationType::LeftRight: case RelationType::RightRight: x += dx + dw; break;
            case RelationType::TopTop: case RelationType::BottomTop: y += dy; break;
            case RelationType::TopMiddle: case RelationType::MiddleMiddle: case RelationType::BottomMiddle:
                y += dy + dh * 0.5f; break;
            case RelationType::TopBottom: case RelationType::BottomBottom: y += dy + dh; break;
            case RelationType::Width: w += dw; break;
            case RelationType::Height: h += dh; break;
            case RelationType::Size: w += dw; h += dh; break;
            // The "ext" kinds move one edge and hold the opposite one. For a left edge, x rises
            // and the width falls by the same amount, leaving the right edge where it was; for a
            // right edge, changing the width is enough.
            case RelationType::LeftExtLeft: x += dx; w -= dx; break;
            case RelationType::LeftExtRight: x += dx + dw; w -= dx + dw; break;
            case RelationType::RightExtLeft: w += dx; break;
            case RelationType::RightExtRight: w += dx + dw; break;
            case RelationType::TopExtTop: y += dy; h -= dy; break;
            case RelationType::TopExtBottom: y += dy + dh; h -= dy + dh; break;
            case RelationType::BottomExtTop: h += dy; break;
            case RelationType::BottomExtBottom: h += dy + dh; break;
        }
    }
    // Without a matching item the owner isn't touched, so its setters don't run.
    if (!any) return;
    // Stretching can push a size below zero, so it stops there: width 30 with the left edge moved
    // 50 would give -20 and becomes 0, while x still moves the full 50.
    owner_->setSize(std::max(0.0f, w), std::max(0.0f, h));
    owner_->setPosition(x, y);
}

}  // namespace eng::gui
