/*
 * Generates the vertices and triangle indices of the unit shapes. Every generator adds vertices
 * first and then joins them through addTriangle(), which compares each face with its vertex
 * normals and fixes the winding. The sphere and both capsule halves come from the same latitude
 * band builder, and the capsule then adds a wall between the two equators. Indices are 16 bits
 * wide, so a mesh has to stay within 65536 vertices.
 */
#include "platform/render/mesh_data.h"

#include <cmath>

namespace eng {

namespace {

// Returns the index of the new vertex, for use in later triangles.
std::uint16_t addVertex(MeshData& m, Vec3 p, Vec3 n, float cap = 0) {
    m.vertices.push_back({p, n, cap});
    return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

// Adds a triangle wound outward, whatever order the generator produced it in, so no generator
// has to get handedness right by hand.
void addTriangle(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const auto& va = m.vertices[a];
    const auto& vb = m.vertices[b];
    const auto& vc = m.vertices[c];
    // Capsule halves share their equator in unit space; test the winding with them pulled apart.
    auto at = [](const MeshVertex& v) { return v.position + Vec3{0, v.cap * 0.5f, 0}; };
    // Without the shift the capsule's wall would have no area here, as both equators lie at y = 0.
    // With caps of -1 and +1 they move to -0.5 and +0.5, and the cross product gets a usable
    // direction.
    Vec3 face = Vec3::cross(at(vb) - at(va), at(vc) - at(va));
    Vec3 normal = va.normal + vb.normal + vc.normal;
    if (Vec3::dot(face, normal) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must go round the edge in either direction; the quad is split along a-c.
void addQuad(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// A latitude-longitude sphere of radius 0.5 between two latitudes (radians, -pi/2..pi/2).
void addSphereBand(MeshData& m, int segments, int rings, float latFrom, float latTo, float cap) {
    auto base = static_cast<std::uint16_t>(m.vertices.size());
    // Both loops include their end value. The last column repeats the first one's positions,
    // closing the band without wrapping indices: 16 segments give rows of 17 vertices.
    for (int r = 0; r <= rings; ++r) {
        float lat = latFrom + (latTo - latFrom) * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.0f * kPi * float(s) / float(segments);
            Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            addVertex(m, n * 0.5f, n, cap);
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The cell's corners: a and b on the lower row, d and c above them. With 17 to a row,
            // cell r = 1, s = 2 of a band starting at 0 has a = 19, b = 20, c = 37 and d = 36.
            auto a = static_cast<std::uint16_t>(base + r * row + s);
            auto b = static_cast<std::uint16_t>(a + 1);
            auto c = static_cast<std::uint16_t>(a + row + 1);
            auto d = static_cast<std::uint16_t>(a + row);
            // Pole rows collapse to a point; skip their zero-area half.
            bool bottomPole = r == 0 && std::fabs(latFrom + kPi / 2) < 1e-4f;
            bool topPole = r == rings - 1 && std::fabs(latTo - kPi / 2) < 1e-4f;
            if (!bottomPole) addTriangle(m, a, b, c);
            if (!topPole) addTriangle(m, a, c, d);
        }
}

}  // namespace

// Each face gets four vertices of its own so that its normal stays flat: 24 vertices and 36
// indices in all.
MeshData makeBoxMesh() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n{};
            n[axis] = sign;
            Vec3 u{}, v{};
            // The other two axes span the face. For axis 1 (y), u runs along z and v along x.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            auto a = addVertex(m, c - u - v, n);
            auto b = addVertex(m, c + u - v, n);
            auto d = addVertex(m, c + u + v, n);
            auto e = addVertex(m, c - u + v, n);
            addQuad(m, a, b, d, e);
        }
    return m;
}

MeshData makePlaneMesh() {
    MeshData m;
    Vec3 n = Vec3::up();
    auto a = addVertex(m, {-0.5f, 0, -0.5f}, n);
    auto b = addVertex(m, {0.5f, 0, -0.5f}, n);
    auto c = addVertex(m, {0.5f, 0, 0.5f}, n);
    auto d = addVertex(m, {-0.5f, 0, 0.5f}, n);
    addQuad(m, a, b, c, d);
    return m;
}

MeshData makeCylinderMesh(int segments) {
    MeshData m;
    // Fewer than three segments would enclose no volume.
    segments = std::max(3, segments);
    // Sides: their own vertices so the rim stays sharp.
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * float(s) / float(segments);
        Vec3 n{std::cos(a), 0, std::sin(a)};
        addVertex(m, {n.x * 0.5f, -0.5f, n.z * 0.5f}, n);
        addVertex(m, {n.x * 0.5f, 0.5f, n.z * 0.5f}, n);
    }
    for (int s = 0; s < segments; ++s) {
        // The side vertices come in pairs, bottom then top, so segment s starts at 2s and its
        // neighbour at 2s + 2.
        auto i = static_cast<std::uint16_t>(s * 2);
        addQuad(m, i, static_cast<std::uint16_t>(i + 2), static_cast<std::uint16_t>(i + 3),
                static_cast<std::uint16_t>(i + 1));
    }
    for (float y : {-0.5f, 0.5f}) {
        Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        auto centre = addVertex(m, {0, y, 0}, n);
        auto first = static_cast<std::uint16_t>(m.vertices.size());
        for (int s = 0; s < segments; ++s) {
            float a = 2.0f * kPi * float(s) / float(segments);
            addVertex(m, {std::cos(a) * 0.5f, y, std::sin(a) * 0.5f}, n);
        }
        // The rim wraps round with the modulo and needs no repeated vertex, because the whole cap
        // shares one normal.
        for (int s = 0; s < segments; ++s)
            addTriangle(m, centre, static_cast<std::uint16_t>(first + s),
                        static_cast<std::uint16_t>(first + (s + 1) % segments));
    }
    return m;
}

MeshData makeSphereMesh(int segments, int rings) {
    MeshData m;
    addSphereBand(m, std::max(3, segments), std::max(2, rings), -kPi / 2, kPi / 2, 0);
    return m;
}

MeshData makeCapsuleMesh(int segments, int ringsPerCap) {
    MeshData m;
    segments = std::max(3, segments);
    ringsPerCap = std::max(1, ringsPerCap);
    // The halves must be added bottom first: the equator offsets below rely on that order. The
    // bottom half's equator is its last row, the top half's its first.
    addSphereBand(m, segments, ringsPerCap, -kPi / 2, 0, -1);
    auto topFirst = static_cast<std::uint16_t>(m.vertices.size());
    addSphereBand(m, segments, ringsPerCap, 0, kPi / 2, 1);
    // The straight part joins the bottom hemisphere's equator row to the top one's.
    auto bottomEquator = static_cast<std::uint16_t>(ringsPerCap * (segments + 1));
    // The wall reuses the equator vertices, whose normals are already horizontal. With 16 segments
    // and 4 rings the bottom equator starts at 4 * 17 = 68 and the top one at 85.
    for (int s = 0; s < segments; ++s) {
        auto a = static_cast<std::uint16_t>(bottomEquator + s);
        auto b = static_cast<std::uint16_t>(topFirst + s);
        addQuad(m, a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1), b);
    }
    return m;
}

MeshData makeMesh(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Box: return makeBoxMesh();
        case ShapeKind::Cylinder: return makeCylinderMesh();
        case ShapeKind::Sphere: return makeSphereMesh();
        case ShapeKind::Capsule: return makeCapsuleMesh();
        case ShapeKind::Plane: return makePlaneMesh();
    }
    // Reached only by a value outside the listed kinds.
    return makeBoxMesh();
}

}  // namespace eng
