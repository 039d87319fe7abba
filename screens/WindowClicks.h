#pragma once
// The click listeners a window adds to its own widgets, taken off again when it is disposed. The
// widgets are held by handle: one already freed is skipped.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/gui/widget.h"

class WindowClicks {
public:
    void Add(eng::gui::Widget* w, std::function<void()> fn, eng::gui::PointerEventType type = eng::gui::PointerEventType::Click) {
        if (!w) return;
        _ids.emplace_back(eng::Handle<eng::gui::Widget>(w), w->on(type, [fn = std::move(fn)](eng::gui::PointerEvent&) { fn(); }));
    }
    void AddEvent(eng::gui::Widget* w, eng::gui::PointerEventType type, eng::gui::PointerListener fn) {
        if (!w) return;
        _ids.emplace_back(eng::Handle<eng::gui::Widget>(w), w->on(type, std::move(fn)));
    }
    void Clear() {
        for (auto& [h, id] : _ids)
            if (eng::gui::Widget* w = h.get()) w->off(id);
        _ids.clear();
    }
    ~WindowClicks() { Clear(); }

private:
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _ids;
};
