#pragma once
// A pixel-exact hit test for loaders that show an atlas image: true where the image's pixel under
// the point is not fully transparent.
#include "platform/math/math.h"

namespace eng::gui {
class Loader;
}

class GLoaderBaseHitTest {
public:
    static bool HitTest(const eng::gui::Loader& loader, eng::Vec2 globalPos);
};
