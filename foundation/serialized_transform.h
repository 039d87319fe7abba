#pragma once
// A scene node's pose as a plain record (world position, world rotation, local scale), for saved
// records that embed one.
#include <array>

#include "platform/json/json_record.h"

namespace eng {
class Transform;
}

class SerializedTransform {
public:
    std::array<float, 3> _position{};
    std::array<float, 4> _rotation{};  // quaternion x, y, z, w
    std::array<float, 3> _scale{};

    SerializedTransform() = default;
    explicit SerializedTransform(const eng::Transform& node);

    // Writes the world position, then the world rotation, then the local scale to the node.
    void Deserialize(eng::Transform& node) const;
};
MART_RECORD(SerializedTransform, _position, _rotation, _scale)
