#pragma once
// Unit primitives for the renderer, built once on the CPU. Each fits the box -0.5..0.5 on every
// axis (the plane lies in y = 0, facing +y) so a shape's full size is a plain scale.
// Triangles are wound so that cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "platform/core/shape.h"
#include "platform/math/math.h"

namespace eng {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    // Capsules only: +1 for the top hemisphere, -1 for the bottom one. The vertex shader moves
    // the hemispheres apart so that they stay round whatever the capsule's height.
    float cap = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

MeshData makeBoxMesh();
MeshData makePlaneMesh();
MeshData makeCylinderMesh(int segments = 16);
MeshData makeSphereMesh(int segments = 16, int rings = 10);
// A sphere split at its equator; the renderer stretches it to the capsule's height.
MeshData makeCapsuleMesh(int segments = 16, int ringsPerCap = 4);
MeshData makeMesh(ShapeKind kind);

}  // namespace eng
