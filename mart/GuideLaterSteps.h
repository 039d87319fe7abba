#pragma once
// Calls of the guide into pieces that are not built yet, one named place each. Append entries.
#include "platform/math/math.h"

namespace eng {
class Transform;
}

namespace GuideLaterSteps {

// Draws the pointer's screen widget over its arrow object (shown or hidden, facing `dir`). Filled by
// the UI layer; until then only the arrow object is shown or hidden and turned.
inline void DrawGuidePointerWidget(eng::Transform& arrow, bool visible, eng::Vec3 dir) {
    (void)arrow; (void)visible; (void)dir;
}

}  // namespace GuideLaterSteps
