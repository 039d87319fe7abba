/*
 * Copies a node's pose into float arrays and writes it back, keeping the same element order both
 * ways; a default-made record is all zeros, so writing it sets a zero scale and a zero quaternion,
 * not an identity pose.
 */
#include "foundation/serialized_transform.h"

#include "platform/core/transform.h"

SerializedTransform::SerializedTransform(const eng::Transform& node) {
    eng::Vec3 p = node.position();
    eng::Quat r = node.rotation();
    eng::Vec3 s = node.localScale();
    _position = {p.x, p.y, p.z};
    _rotation = {r.x, r.y, r.z, r.w};
    _scale = {s.x, s.y, s.z};
}

void SerializedTransform::Deserialize(eng::Transform& node) const {
    node.setPosition({_position[0], _position[1], _position[2]});
    node.setRotation({_rotation[0], _rotation[1], _rotation[2], _rotation[3]});
    node.setLocalScale({_scale[0], _scale[1], _scale[2]});
}
