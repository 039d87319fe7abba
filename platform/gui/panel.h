#pragma once
// The plain component: a widget with children, page controllers and transitions. Children are
// drawn and hit in order (ascending sorting order, then insertion), the last on top.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/controller.h"
#include "platform/gui/transition.h"
#include "platform/gui/widget.h"

namespace eng::gui {

class ScrollPane;

class Panel : public Widget {
public:
    Panel();
    ~Panel() override;

    // --- children (a child leaves its old parent first)
    int numChildren() const { return static_cast<int>(children_.size()); }
    Widget* childAt(int index) const;
    const std::vector<Widget*>& children() const { return children_; }
    void addChild(Widget* child);
    void addChildAt(Widget* child, int index);
    // Detaches; with `dispose` the child is freed too.
    void removeChild(Widget* child, bool dispose = false);
    void removeChildren(bool dispose = false);
    int childIndex(const Widget* child) const;
    void setChildIndex(Widget* child, int index);
    // Reorders the children by a comparison (stable).
    void sortChildren(const std::function<bool(const Widget*, const Widget*)>& less);

    // The first direct child of that name, or none.
    Widget* child(std::string_view name) const;
    // The same as a kind; none, with an error line, when the child is of another kind.
    template <class T>
    T* childAs(std::string_view name) const {
        Widget* w = child(name);
        if (!w) return nullptr;
        T* t = dynamic_cast<T*>(w);
        if (!t) logKindMismatch(name);
        return t;
    }
    // "a/b/c": each name a direct child of the one before.
    Widget* childByPath(std::string_view path) const;

    // --- controllers and transitions
    Controller* controller(std::string_view name) const;
    Controller* controllerAt(int index) const;
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
    Controller& addController(std::string name, std::vector<std::string> pages);
    Transition* transition(std::string_view name) const;
    const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }
    Transition& addTransition(std::string name);

    // A panel hits only through its children unless opaque (then its whole rectangle hits).
    bool opaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    // Children are clipped to the panel's rectangle.
    bool clipping() const { return clipping_; }
    void setClipping(bool c) { clipping_ = c; }
    // Offset of the children (scrolling), in the panel's space.
    Vec2 contentOffset() const { return contentOffset_; }
    void setContentOffset(Vec2 o) { contentOffset_ = o; }

    void dispose() override;
    bool hitSelf(Vec2 local) const override { return opaque_ && Widget::hitSelf(local); }
    void draw(DrawContext& dc) const override;
    void onSizeChanged() override;
    // Called by a child whose position or size changed (relations of its siblings follow).
    void childChanged(Widget* child, float dx, float dy, float dw, float dh);
    // Called after a controller changed page: every child applies its gears.
    void controllerChanged(const Controller& c);
    void updateTransitions(float dt, float unscaledDt);
    // The children in drawing order (sorting order, stable).
    std::vector<Widget*> drawOrder() const;

private:
    friend class Stage;  // reorders a world panel's children by depth
    void logKindMismatch(std::string_view name) const;
    std::vector<Widget*> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    bool opaque_ = false;
    bool clipping_ = false;
    Vec2 contentOffset_{};
    Vec2 lastSize_{};
};

}  // namespace eng::gui
