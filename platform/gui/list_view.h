#pragma once
// A list: items made from a default package item (or given urls), laid out in a column, a row or
// a flow, filled by an item renderer. A virtual list makes only the items in view and reuses
// them while scrolling. The scroll pane drags and glides the content inside the list.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/panel.h"

namespace eng::gui {

enum class ListLayout : std::uint8_t { SingleColumn, SingleRow, FlowHorizontal, FlowVertical };

class ListView;

class ScrollPane {
public:
    explicit ScrollPane(ListView* owner) : owner_(owner) {}
    float posX() const { return pos_.x; }
    float posY() const { return pos_.y; }
    // Clamped to the content unless bounce-back is dragging it.
    void setPosX(float x);
    void setPosY(float y);
    float contentWidth() const;
    float contentHeight() const;
    float viewWidth() const;
    float viewHeight() const;
    bool touchEffect = true;        // pointer drags scroll
    bool bouncebackEffect = true;   // dragging past an end springs back
    bool inertiaDisabled = false;   // no glide after release
    bool snapToItem = false;
    std::function<void()> onScroll;

    // Called by the list's pointer handling and update.
    void dragBegin(Vec2 global);
    void dragMove(Vec2 global);
    void dragEnd();
    void update(float dt);
    bool dragging() const { return dragging_; }

private:
    void apply();
    ListView* owner_;
    Vec2 pos_{}, last_{}, velocity_{};
    bool dragging_ = false, moved_ = false;
};

class ListView : public Panel {
public:
    ListView();
    ~ListView() override;

    std::string defaultItem;  // "ui://..." url of the items
    ListLayout layout = ListLayout::SingleColumn;
    float lineGap = 0, columnGap = 0;
    int lineCount = 0, columnCount = 0;  // flows: items per row/column (0: as many as fit)
    // Called for each item index to fill the item.
    std::function<void(int index, Widget* item)> itemRenderer;
    std::function<void(Widget* item)> onClickItem;

    int numItems() const;
    // Makes or removes items to reach n (a virtual list only records n); each shown item is
    // then rendered.
    void setNumItems(int n);
    void setVirtual();
    bool isVirtual() const { return virtual_; }
    // Grows or shrinks the list to show `itemCount` items (all by default), at least `minSize`.
    void resizeToFit(int itemCount = 1 << 30, float minSize = 0);
    // Item index of a child (a virtual list maps its reused children back).
    int childIndexToItemIndex(int childIndex) const;
    int itemIndexToChildIndex(int itemIndex) const;
    // Adds one item made from url (empty: the default item).
    Widget* addItemFromPool(std::string_view url = {});
    void removeChildrenToPool();
    void scrollToView(int itemIndex);
    ScrollPane& scrollPane() { return scroll_; }
    // Rectangle of everything laid out (design units, list space without scrolling).
    Vec2 contentSize() const { return contentSize_; }
    // Lays out again (after items changed size).
    void refresh();

    void onSizeChanged() override;
    void onUpdate(float dt) override;
    void dispose() override;
    bool hitSelf(Vec2 local) const override { return Widget::hitSelf(local); }

private:
    Widget* makeItem(std::string_view url);
    void layoutItems();
    void refreshVirtual();
    Vec2 itemSize_{};  // virtual lists: the size of one item
    bool virtual_ = false;
    int numItems_ = 0;
    int firstShown_ = -1;
    std::vector<Handle<Widget>> pool_;
    Vec2 contentSize_{};
    ScrollPane scroll_{this};
};

}  // namespace eng::gui
