#pragma once
// Where the scene is heard from (the camera): spatial sources are placed relative to the most
// recently enabled listener of their world.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace eng {

class AudioListener final : public Component {
public:
    // The listener sources of `world` are heard from, or none.
    static AudioListener* current(const World& world);

    void onEnable() override;
    void onDisable() override;

private:
    static inline std::vector<Handle<AudioListener>> enabled_;
};

}  // namespace eng
