#pragma once
// Where the scene is heard from (the camera). A marker until sound is positioned.
#include "platform/core/component.h"

namespace eng {

class AudioListener final : public Component {};

}  // namespace eng
