#pragma once
// A group: a named set of sibling widgets (members name it) shown, hidden and faded together,
// optionally laid out in a row or column. Its rectangle is its members' union.
#include <vector>

#include "platform/gui/widget.h"

namespace eng::gui {

enum class GroupLayout : std::uint8_t { None, Horizontal, Vertical };

class Group : public Widget {
public:
    Group();
    GroupLayout layout = GroupLayout::None;
    float gap = 0;
    // Siblings whose group is this one.
    std::vector<Widget*> members() const;
    // Places the members (row or column) and recomputes the rectangle.
    void refresh();
    bool hitSelf(Vec2) const override { return false; }
};

}  // namespace eng::gui
