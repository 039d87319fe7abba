/*
 * Resolves a url to an image source or to a package component built as a child, and fits the
 * result into the loader's rectangle. setUrl drops the old content before it looks up the new, so
 * at most one of source_ and component_ is set. contentRect does the fitting for both: draw uses
 * it for an image, onSizeChanged to place and scale a component.
 */
#include "platform/gui/loader.h"

#include <algorithm>
#include <set>

#include "platform/gui/draw_context.h"
#include "platform/gui/package.h"
#include "platform/gui/panel.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"

namespace eng::gui {

Loader::Loader() {
    kind_ = WidgetKind::Loader;
    setOpaque(true);
}

void Loader::setUrl(std::string_view url) {
    // A url that is already showing is left alone, while one that found nothing is tried again, as
    // its package may have been loaded since.
    if (url == url_ && (!source_.empty() || component_)) return;
    url_ = std::string(url);
    source_ = {};
    if (Widget* c = component_.get()) c->dispose();
    component_.reset();
    if (url.empty()) return;
    const PackageItem* item = url.rfind("ui://", 0) == 0 ? Packages::itemByUrl(url) : nullptr;
    // Package images take the same way as atlas images; other package items become widgets.
    if (item && item->type != ItemType::Image) {
        if (stage())
            if (Widget* c = Packages::createFromUrl(*stage(), url)) {
                component_ = Handle<Widget>(c);
                addChild(c);
            }
    } else {
        source_ = resolveImage(url);
    }
    if (source_.empty() && !component_) {
        static std::set<std::string, std::less<>> warned;
        if (warned.insert(url_).second) Log::warning("gui: loader \"" + name() + "\": nothing is known as \"" + url_ + "\"");
        return;
    }
    if (autoSize) {
        Vec2 n = component_ ? component_->size() : source_.naturalSize;
        setSize(n);
    }
    // Fits a new component even if the loader's size has not changed.
    onSizeChanged();
}

void Loader::setFillAmount(float a) { fill_.amount = std::clamp(a, 0.0f, 1.0f); }

// A 200x100 picture in a 100x100 loader: Scale takes the smaller factor 0.5 and gives 100x50,
// centred at y 25; ScaleNoBorder takes 1 and gives 200x100 at x -50, overlapping both sides.
Rect Loader::contentRect() const {
    Vec2 n = component_ ? component_->size() : source_.naturalSize;
    float w = width(), h = height();
    // Without a natural size there is no ratio, and the divisions below would be by zero.
    if (n.x <= 0 || n.y <= 0) return {0, 0, w, h};
    float cw = n.x, ch = n.y;
    float sx = w / n.x, sy = h / n.y;
    switch (fillMode) {
        case LoaderFill::None: break;
        case LoaderFill::Scale: {
            float s = std::min(sx, sy);
            cw = n.x * s;
            ch = n.y * s;
            break;
        }
        case LoaderFill::ScaleMatchHeight: cw = n.x * sy; ch = h; break;
        case LoaderFill::ScaleMatchWidth: cw = w; ch = n.y * sx; break;
        case LoaderFill::ScaleFree: cw = w; ch = h; break;
        case LoaderFill::ScaleNoBorder: {
            float s = std::max(sx, sy);
            cw = n.x * s;
            ch = n.y * s;
            break;
        }
    }
    float x = align == HAlign::Left ? 0 : align == HAlign::Center ? (w - cw) * 0.5f : w - cw;
    float y = verticalAlign == VAlign::Top ? 0 : verticalAlign == VAlign::Middle ? (h - ch) * 0.5f : h - ch;
    return {x, y, cw, ch};
}

void Loader::onSizeChanged() {
    Panel::onSizeChanged();
    if (Widget* c = component_.get()) {
        Rect r = contentRect();
        Vec2 n = c->size();
        c->setPosition(r.x, r.y);
        if (n.x > 0 && n.y > 0) c->setScale(r.width / n.x, r.height / n.y);
    }
}

void Loader::dispose() {
    if (Widget* c = component_.get()) c->dispose();
    component_.reset();
    Panel::dispose();
}

void Loader::draw(DrawContext& dc) const {
    Rect r = contentRect();
    if (source_.vector) dc.drawVector(*source_.vector, r, color_, fill_);
    else if (!source_.atlasKey.empty()) dc.drawAtlasImage(source_.atlasKey, r, color_, fill_, source_.scale9);
}

}  // namespace eng::gui
