/*
 * Checks generated meshes by geometry alone, without drawing. For each shape kind the vertices
 * give bounds and normal lengths, then the triangles give winding and a count of directed edges
 * that reveals holes. Bounds use raw positions, while winding and edges use positions shifted by
 * `cap`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/mesh_data.h"

using namespace eng;

namespace {

// Position with the capsule halves pulled apart, rounded so shared corners compare equal.
std::tuple<long, long, long> key(const MeshVertex& v) {
    // A point at y 0 moves to 0.5 with cap 1 and to -0.5 with cap -1, so the two rims of a capsule
    // do not merge.
    Vec3 p = v.position + Vec3{0, v.cap * 0.5f, 0};
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

}  // namespace

TEST(RenderMesh, PrimitivesAreUnitSizedClosedAndWoundOutward) {
    const struct {
        ShapeKind kind;
        bool closed;
    } kinds[] = {{ShapeKind::Box, true},
                 {ShapeKind::Cylinder, true},
                 {ShapeKind::Sphere, true},
                 {ShapeKind::Capsule, true},
                 {ShapeKind::Plane, false}};
    for (auto [kind, closed] : kinds) {
        SCOPED_TRACE(int(kind));
        MeshData m = makeMesh(kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (auto& v : m.vertices) {
            lo = Vec3::min(lo, v.position);
            hi = Vec3::max(hi, v.position);
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
        }
        EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
        EXPECT_NEAR(hi.x, 0.5f, 1e-4f);
        EXPECT_NEAR(hi.z, 0.5f, 1e-4f);
        EXPECT_NEAR(hi.y, kind == ShapeKind::Plane ? 0.0f : 0.5f, 1e-4f);

        // Directed edges: in a closed, consistently wound mesh each appears once, and its reverse once.
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex* t[3];
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(m.indices[i + k], m.vertices.size());
                t[k] = &m.vertices[m.indices[i + k]];
            }
            auto at = [](const MeshVertex* v) { return v->position + Vec3{0, v->cap * 0.5f, 0}; };
            // The cross product is twice the triangle's area in length, so near zero means
            // collapsed corners. Its direction follows the winding and must agree with the summed
            // vertex normals.
            Vec3 face = Vec3::cross(at(t[1]) - at(t[0]), at(t[2]) - at(t[0]));
            ASSERT_GT(face.length(), 1e-7f) << "degenerate triangle " << i / 3;
            EXPECT_GT(Vec3::dot(face, t[0]->normal + t[1]->normal + t[2]->normal), 0.0f) << "inward triangle " << i / 3;
            for (int k = 0; k < 3; ++k) ++edges[{key(*t[k]), key(*t[(k + 1) % 3])}];
        }
        // A plane's border edges have no reverse, so the pairing check would fail there.
        if (!closed) continue;
        int bad = 0;
        for (auto& [e, n] : edges) {
            auto back = edges.find({e.second, e.first});
            // A count of 2 means two triangles run along the edge the same way; a missing reverse
            // means a gap.
            if (n != 1 || back == edges.end() || back->second != 1) ++bad;
        }
        EXPECT_EQ(bad, 0) << "open or inconsistently wound edges";
    }
}
