/*
 * Resolves a url to a vector picture or an atlas key when it is set, and draws whichever was
 * found.
 */
#include "platform/gui/image.h"

#include <algorithm>

#include "platform/gui/atlas.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/package.h"

namespace eng::gui {

ImageSource resolveImage(std::string_view url) {
    ImageSource s;
    if (url.empty()) return s;
    // A package url never falls back to the atlas; an unknown item gives an empty source.
    if (url.rfind("ui://", 0) == 0) {
        if (const PackageItem* it = Packages::itemByUrl(url); it && it->type == ItemType::Image) {
            s.vector = it->vector;
            s.naturalSize = it->size;
        }
        return s;
    }
    if (auto r = Atlas::instance().find(url)) {
        s.atlasKey = std::string(url);
        s.naturalSize = {static_cast<float>(r->width), static_cast<float>(r->height)};
    }
    return s;
}

Image::Image() { kind_ = WidgetKind::Image; }

void Image::setUrl(std::string_view url) {
    url_ = std::string(url);
    // Resolved once, not per draw, so an atlas image has to exist before its url is set.
    source_ = resolveImage(url);
}

void Image::setFillAmount(float a) { fill_.amount = std::clamp(a, 0.0f, 1.0f); }

void Image::draw(DrawContext& dc) const {
    Rect r{0, 0, width(), height()};
    // The vector picture wins if both are present; an empty source draws nothing.
    if (source_.vector) dc.drawVector(*source_.vector, r, color_, fill_);
    else if (!source_.atlasKey.empty()) dc.drawAtlasImage(source_.atlasKey, r, color_, fill_, source_.scale9);
}

}  // namespace eng::gui
