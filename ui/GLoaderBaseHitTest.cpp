#include "ui/GLoaderBaseHitTest.h"

#include <algorithm>

#include "platform/gui/atlas.h"
#include "platform/gui/loader.h"
#include "platform/gui/package.h"

bool GLoaderBaseHitTest::HitTest(const eng::gui::Loader& loader, eng::Vec2 globalPos) {
    if (!loader.visible() || loader.source().atlasKey.empty()) return false;
    auto region = eng::gui::Packages::textureRegion(loader.source().atlasKey);
    if (!region || region->rect.empty()) return false;
    const eng::Vec2 local = loader.globalToLocal(globalPos);
    const eng::gui::Rect content = loader.contentRect();
    if (!content.contains(local) || content.empty()) return false;
    // The point in the image's pixels, then in its page.
    const float u = (local.x - content.x) / content.width * region->rect.width;
    const float v = (local.y - content.y) / content.height * region->rect.height;
    const eng::Vec2 p{region->rect.x + u, region->rect.y + v};
    if (!region->rect.contains(p)) return false;
    // Rows and columns kept inside the page: the bottom edge would read one row past it.
    const int x = std::clamp(static_cast<int>(p.x), 0, region->textureWidth - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, region->textureHeight - 1);
    return eng::gui::Atlas::instance().pixel(region->page, x, y) != 0;
}
