#pragma once
// The base of every UI object: a node of the UI tree with a rectangle in its parent's space
// (design units, y down), visibility, touchability, alpha, scale, rotation, pivot and sorting
// order, pointer events and a user-data slot.
//
// Widgets are engine objects: keep them across frames as eng::Handle<Widget> (or a subclass),
// which reads absent once the widget is freed. Every widget is owned by its Stage. dispose()
// detaches it (and its children) at once and frees it at the end of the stage's update, so a
// callback may dispose the object that raised it.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/gui/geometry.h"
#include "platform/gui/relations.h"

namespace eng::gui {

class Stage;
class Panel;
class Group;
class DrawContext;
class Controller;

enum class WidgetKind : std::uint8_t {
    Widget, Panel, Button, ProgressBar, Label, RichLabel, TextInput, Image, Loader, Graph, Group,
    List, Window
};

enum class PointerEventType : std::uint8_t { TouchBegin, TouchMove, TouchEnd, Click, RollOver, RollOut };

struct PointerEvent {
    PointerEventType type = PointerEventType::Click;
    Widget* target = nullptr;   // the deepest widget under the pointer when it went down
    Widget* current = nullptr;  // the widget whose listener runs
    Vec2 position{};            // root (design) units
    int pointerId = 0;
    bool stopped = false;
    // Listeners of widgets further up don't hear this event.
    void stopPropagation() { stopped = true; }
};

using PointerListener = std::function<void(PointerEvent&)>;

class Widget : public EngineObject {
public:
    Widget();
    ~Widget() override;

    WidgetKind kind() const { return kind_; }
    // Cheap kind checks for the per-frame walks (any panel subclass; a group).
    Panel* asPanel() const { return asPanel_; }
    Group* asGroup() const { return asGroup_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The package item this widget was built from ("ui://<package id><item id>"), or empty.
    const std::string& resourceUrl() const { return resourceUrl_; }
    Panel* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    // Slash-separated names from the root ("MartScene/frame/btnClose").
    std::string path() const;

    // --- geometry, in the parent's space
    float x() const { return x_; }
    float y() const { return y_; }
    Vec2 position() const { return {x_, y_}; }
    // With the pivot as anchor the position names the pivot point, otherwise the top-left corner.
    void setPosition(float x, float y);
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }
    // Depth for widgets of a world panel (toward the scene), ignored elsewhere.
    float z() const { return z_; }
    void setZ(float z) { z_ = z; }
    float width() const { return width_; }
    float height() const { return height_; }
    Vec2 size() const { return {width_, height_}; }
    void setSize(float w, float h);
    void setSize(Vec2 s) { setSize(s.x, s.y); }
    // The rectangle after scale (axis-aligned, in the parent's space, rotation ignored).
    Rect bounds() const;
    Vec2 scale() const { return scale_; }
    void setScale(float sx, float sy);
    void setScale(Vec2 s) { setScale(s.x, s.y); }
    float rotation() const { return rotation_; }  // degrees, clockwise on screen
    void setRotation(float degrees) { rotation_ = degrees; }
    Vec2 pivot() const { return pivot_; }
    bool pivotAsAnchor() const { return pivotAsAnchor_; }
    // Fractions of the size (0.5, 0.5 = centre). Moving the pivot keeps the widget where it is.
    void setPivot(float px, float py, bool asAnchor = false);
    void center();  // to the middle of its parent

    // --- look and state
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Visible, its group visible, and every ancestor visible up to a stage root.
    bool visibleInTree() const;
    // Under the stage's root or a world panel.
    bool onStage() const;
    bool touchable() const { return touchable_; }
    void setTouchable(bool t) { touchable_ = t; }
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    // Children of a panel are drawn and hit in ascending sorting order (stable).
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);
    Group* group() const;
    void setGroup(Group* g);
    // A free slot for the layer above (its own objects tied to this widget).
    std::any& userData() { return userData_; }

    // Text and icon, for the kinds that have them (label text, button title, loader url); others
    // ignore them.
    virtual std::string text() const { return {}; }
    virtual void setText(std::string_view) {}
    virtual std::string icon() const { return {}; }
    virtual void setIcon(std::string_view) {}
    virtual Color color() const { return {}; }
    virtual void setColor(Color) {}

    // --- relations to the parent or siblings (layouts that follow a resize)
    Relations& relations() { return relations_; }

    // --- coordinates: global = the stage root's design units
    Vec2 localToGlobal(Vec2 local) const;
    Vec2 globalToLocal(Vec2 global) const;
    // The transform from this widget's own space to its parent's.
    Affine localTransform() const;
    // From this widget's own space to the root's (world-panel widgets: the projected one).
    Affine globalTransform() const;

    // --- events; each add returns an id for off()
    int on(PointerEventType type, PointerListener listener);
    int onClick(PointerListener listener) { return on(PointerEventType::Click, std::move(listener)); }
    void off(int listenerId);
    void clearListeners(PointerEventType type);
    bool hasListeners(PointerEventType type) const;
    // Runs this widget's listeners of the event's type (current = this).
    void dispatch(PointerEvent& e);

    // --- life
    bool disposed() const { return disposed_; }
    // Detaches and frees at the end of the stage's update; children go with it.
    virtual void dispose();
    void removeFromParent();

    // The construction hook: runs once after the package built this widget with its children,
    // controllers and transitions. Subclasses call the base first.
    virtual void onConstruct() {}
    // Every frame while on the stage (after timers and transitions).
    virtual void onUpdate(float dt) {}

    // --- for the toolkit
    // Whether a point of its own space hits this widget itself (its children are tried first).
    virtual bool hitSelf(Vec2 local) const;
    virtual void draw(DrawContext& dc) const {}
    // Its size in design units changed (after setSize).
    virtual void onSizeChanged() {}
    // A controller of the owning panel changed page; applies gear values.
    void applyGears(const Controller& c);
    struct Gear;
    void addGear(std::unique_ptr<Gear> gear);
    void setResourceUrl(std::string url) { resourceUrl_ = std::move(url); }
    // Used by the stage on world-panel widgets (the projected transform of this frame).
    void setProjectedTransform(std::optional<Affine> t) { projected_ = t; }
    const std::optional<Affine>& projectedTransform() const { return projected_; }

protected:
    WidgetKind kind_ = WidgetKind::Widget;

private:
    friend class Stage;
    friend class Panel;
    friend class Group;
    // Set by the Panel and Group constructors: this object as that class.
    Panel* asPanel_ = nullptr;
    Group* asGroup_ = nullptr;
    struct Listener {
        int id;
        PointerEventType type;
        PointerListener fn;
    };
    void setPositionRaw(float x, float y) { x_ = x; y_ = y; }

    std::string name_;
    std::string resourceUrl_;
    Panel* parent_ = nullptr;
    Stage* stage_ = nullptr;
    float x_ = 0, y_ = 0, z_ = 0, width_ = 0, height_ = 0;
    Vec2 scale_{1, 1};
    float rotation_ = 0;
    Vec2 pivot_{};
    bool pivotAsAnchor_ = false;
    bool visible_ = true, touchable_ = true, disposed_ = false;
    float alpha_ = 1;
    int sortingOrder_ = 0;
    Handle<Group> group_;
    std::any userData_;
    Relations relations_;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
    std::vector<std::unique_ptr<Gear>> gears_;
    std::optional<Affine> projected_;
};

}  // namespace eng::gui
