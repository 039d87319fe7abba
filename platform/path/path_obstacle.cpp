/*
 * Gathers what blocks walking as world-aligned boxes. collectSceneObstacles goes through the
 * world's components, filters them by state, type and layer, and appends one box for each that
 * blocks; it does not clear the list, so the caller does.
 */
#include "platform/path/path_obstacle.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/shape.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"

namespace eng {

Aabb Aabb::around(const Transform& t, Vec3 localCenter, Vec3 localSize) {
    Mat4 m = t.localToWorldMatrix();
    Vec3 h = localSize * 0.5f;
    // Starts inside out, so the first corner sets both bounds.
    Aabb box{Vec3{INFINITY, INFINITY, INFINITY}, Vec3{-INFINITY, -INFINITY, -INFINITY}};
    // A rotated box is bounded by its eight corners.
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs: i = 5 is +x, -y, +z.
        Vec3 corner = localCenter + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        Vec3 w = m.multiplyPoint(corner);
        box.min = Vec3::min(box.min, w);
        box.max = Vec3::max(box.max, w);
    }
    return box;
}

Aabb PathObstacle::worldBounds() const { return Aabb::around(transform(), center, size); }

void collectSceneObstacles(const World& world, int layerMask, std::vector<Aabb>& out) {
    auto masked = [layerMask](const Component& c) {
        int layer = c.gameObject().layer();
        // The range check comes before the shift, which is undefined for negative counts or 32 and
        // up. A mask of 6 selects layers 1 and 2.
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
    };
    for (Component* c : world.allComponents()) {
        // Objects on their way out are skipped, so a scan just after a destroy call already
        // ignores them.
        if (!c || c->isBeingDestroyed() || c->gameObject().isBeingDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* o = componentCast<PathObstacle>(c)) {
            out.push_back(o->worldBounds());
        } else if (auto* s = componentCast<Shape>(c)) {
            if (masked(*s)) out.push_back(Aabb::around(s->transform(), s->offset, s->size));
        } else if (auto* col = componentCast<Collider>(c)) {
            // Walkers are not walls: character controllers move, triggers are walked through.
            if (col->isTrigger || componentCast<CharacterController>(col) || !masked(*col)) continue;
            geom::Aabb b = col->bounds();
            out.push_back({b.min, b.max});
        }
    }
}

}  // namespace eng
