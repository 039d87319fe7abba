/*
 * Turns pointer input into a pressed, hovered or selected look. setDown, setOver and setSelected
 * return early when nothing changes; otherwise they store a flag and let updateState pick one
 * controller page from the three flags. Title and icon are stored in the button itself and pushed
 * to the child widgets when those exist.
 */
#include "platform/gui/button.h"

#include "platform/gui/stage.h"

namespace eng::gui {

Button::Button() {
    kind_ = WidgetKind::Button;
    setOpaque(true);
}

void Button::onConstruct() {
    Panel::onConstruct();
    // A title set earlier wins; the child's own text is taken only while title_ is empty.
    if (Widget* t = child("title"); t && title_.empty()) title_ = t->text();
    if (Widget* i = child("icon"); i && icon_.empty()) icon_ = i->icon();
    updateState();
}

void Button::setSelected(bool s) {
    if (mode_ == ButtonMode::Common || selected_ == s) return;
    selected_ = s;
    updateState();
}

std::string Button::text() const { return title_; }

void Button::setText(std::string_view t) {
    title_ = std::string(t);
    if (Widget* w = child("title")) w->setText(t);
}

std::string Button::icon() const { return icon_; }

void Button::setIcon(std::string_view url) {
    icon_ = std::string(url);
    if (Widget* w = child("icon")) w->setIcon(url);
}

void Button::setDown(bool d) {
    if (down_ == d) return;
    // Taken before shrinking, so release restores the exact scale: 2 becomes 1.9 at the default
    // downScale, then 2 again.
    if (d) upScale_ = scale();
    down_ = d;
    if (downScale != 1) {
        // Shrink about the centre without moving the layout.
        if (d) {
            Vec2 keep = pivot();
            if (keep.x != 0.5f || keep.y != 0.5f) {
                if (!pivotAsAnchor()) setPivot(0.5f, 0.5f, false);
            }
            setScale(upScale_.x * downScale, upScale_.y * downScale);
        } else {
            setScale(upScale_);
        }
    }
    updateState();
}

void Button::setOver(bool o) {
    if (over_ == o) return;
    over_ = o;
    updateState();
}

void Button::clicked() {
    if (changeStateOnClick) {
        if (mode_ == ButtonMode::Check) setSelected(!selected_);
        else if (mode_ == ButtonMode::Radio) setSelected(true);
    }
    // Runs last, so the handler sees the new selection.
    if (stage() && stage()->onButtonClick) stage()->onButtonClick(*this);
}

void Button::updateState() {
    Controller* c = controller("button");
    if (!c) return;
    const char* page = down_ ? (selected_ ? "selectedOver" : "down") : selected_ ? "down" : over_ ? "over" : "up";
    // Hovering without an "over" page falls back to "up"; testing the index first avoids the
    // warning in setSelectedPage.
    if (c->pageIndex(page) < 0) page = down_ || selected_ ? "down" : "up";
    if (c->pageIndex(page) >= 0) c->setSelectedPage(page);
}

}  // namespace eng::gui
