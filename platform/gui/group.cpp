/*
 * Gathers the siblings that point at this group, optionally packs them along one axis, then takes
 * their union as its own rectangle.
 */
#include "platform/gui/group.h"

#include <algorithm>

#include "platform/gui/panel.h"

namespace eng::gui {

Group::Group() {
    kind_ = WidgetKind::Group;
    asGroup_ = this;
    setTouchable(false);
}

std::vector<Widget*> Group::members() const {
    std::vector<Widget*> out;
    if (!parent()) return out;
    for (Widget* c : parent()->children())
        if (c->group() == this) out.push_back(c);
    return out;
}

void Group::refresh() {
    auto ms = members();
    // Without members the rectangle stays put; the union below would otherwise yield its huge
    // starting values.
    if (ms.empty()) return;
    if (layout != GroupLayout::None) {
        float pos = layout == GroupLayout::Horizontal ? x() : y();
        for (Widget* m : ms) {
            if (!m->visible()) continue;
            Rect b = m->bounds();
            if (layout == GroupLayout::Horizontal) {
                // Shifts by the distance from the bounds' edge to the cursor: with pos 100 and
                // bounds starting at 90, x grows by 10.
                m->setPosition(m->x() + (pos - b.x), m->y());
                pos += b.width + gap;
            } else {
                m->setPosition(m->x(), m->y() + (pos - b.y));
                pos += b.height + gap;
            }
        }
    }
    float l = 1e30f, t = 1e30f, r = -1e30f, b = -1e30f;
    for (Widget* m : ms) {
        Rect bb = m->bounds();
        l = std::min(l, bb.x);
        t = std::min(t, bb.y);
        r = std::max(r, bb.right());
        b = std::max(b, bb.bottom());
    }
    setPosition(l, t);
    setSize(r - l, b - t);
}

}  // namespace eng::gui
