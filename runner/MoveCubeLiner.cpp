/*
 * Shuttles an object along dir between two bounds measured on a single local axis, and separately
 * pushes texture offset and colour changes to a renderer's property block. Move spends one frame
 * at a bound just turning round. The material part keeps the last applied values and writes when
 * they differ.
 */
#include "runner/MoveCubeLiner.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/material/material.h"

namespace {
void setAxis(eng::Vec3& v, int axis, float value) {
    if (axis == 1) v.y = value;
    else if (axis == 2) v.z = value;
    else v.x = value;
}
}  // namespace

void MoveCubeLiner::Move(float dt) {
    if (speed <= 0) return;
    // A near-zero dir becomes a zero vector, since normalising it would divide by almost nothing;
    // the object then stays put.
    eng::Vec3 n = dir.length() <= 1e-5f ? eng::Vec3{} : dir.normalized();
    curDir = back ? -n : n;
    // The sign of v picks the bound being approached, and its size converts an overshoot on the
    // axis into distance along the path.
    const float v = CurAxisValue(curDir);
    eng::Vec3 p = transform().localPosition();
    const float a = CurAxisValue(p);
    const bool dirPositive = CurAxisValue(dir) > 0;
    if (v > 0) {
        if (a < rangeMax) {
            // Example: direction (0.6, 0.8, 0), range axis y, rangeMax 5, a step of 1 from y 4.6.
            // y reaches 5.4, the overshoot 0.4 / 0.8 = 0.5 is taken back along the path, and the
            // object ends at y 5 with x up by 0.3.
            p += curDir * speed * dt;
            // Back along the travel so that the axis lands exactly on the bound.
            if (CurAxisValue(p) > rangeMax) p -= curDir * ((CurAxisValue(p) - rangeMax) / v);
            setAxis(p, rangeAxis, std::min(CurAxisValue(p), rangeMax));
            transform().setLocalPosition(p);
        } else {
            // Heading down again means reversing dir only if dir itself points up the axis.
            back = dirPositive;
            curDir = back ? -n : n;
        }
    } else {
        if (a > rangeMin) {
            p += curDir * speed * dt;
            // Travel square to the range axis has v at 0, so the check keeps it out of the
            // division.
            if (v < 0 && CurAxisValue(p) < rangeMin) p -= curDir * ((CurAxisValue(p) - rangeMin) / v);
            setAxis(p, rangeAxis, std::max(CurAxisValue(p), rangeMin));
            transform().setLocalPosition(p);
        } else {
            back = !dirPositive;
            curDir = back ? -n : n;
        }
    }
}

void MoveCubeLiner::onUpdate() { Move(world().time().deltaTime); }

void MaterialPropertyBlockSetting::onStart() {
    if (!eng::hasRenderer(gameObject())) return;
    eng::MaterialPropertyBlock block = eng::getPropertyBlock(gameObject());
    // Takes the present values as the baseline for Apply; z and w hold the offset, and an unset
    // colour counts as white.
    eng::Vec4 st = block.getVector("_MainTex_ST");
    _offset = {st.z, st.w};
    _color = block.has("_Color") ? block.getColor("_Color") : eng::Color{1, 1, 1, 1};
}

void MaterialPropertyBlockSetting::Apply() {
    if (!eng::hasRenderer(gameObject())) return;
    eng::MaterialPropertyBlock block = eng::getPropertyBlock(gameObject());
    bool changed = false;
    // Compares squared lengths, so offset changes under 1e-5 are ignored.
    if ((offset - _offset).sqrLength() >= 1e-10f) {
        _offset = offset;
        block.setVector("_MainTex_ST", {1, 1, offset.x, offset.y});
        changed = true;
    }
    if (!(color == _color)) {
        _color = color;
        block.setColor("_Color", color);
        changed = true;
    }
    if (changed) eng::setPropertyBlock(gameObject(), block);
}
