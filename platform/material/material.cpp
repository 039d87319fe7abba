/*
 * Stores per-object values in a MaterialProperties component and resolves the draw colour from it,
 * falling back to the shape's own colour.
 */
#include "platform/material/material.h"

#include "platform/core/shape.h"

namespace eng {

Vec4 MaterialPropertyBlock::getVector(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? Vec4{} : it->second;
}

Color MaterialPropertyBlock::getColor(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return {};
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

bool hasRenderer(const GameObject& go) { return go.getComponent<Shape>() != nullptr; }

// Returns a copy, so edits take effect only once passed back through setPropertyBlock.
MaterialPropertyBlock getPropertyBlock(const GameObject& go) {
    if (auto* p = go.getComponent<MaterialProperties>()) return p->block;
    return {};
}

bool setPropertyBlock(GameObject& go, const MaterialPropertyBlock& block) {
    if (!hasRenderer(go)) return false;
    auto* p = go.getComponent<MaterialProperties>();
    if (!p) p = go.addComponent<MaterialProperties>();
    // Replaces the whole block: names missing from the new one are lost.
    p->block = block;
    return true;
}

Color drawColor(const GameObject& go, Color shapeColor) {
    // Checking has first keeps getColor's default from replacing shapeColor.
    if (auto* p = go.getComponent<MaterialProperties>())
        if (p->block.has("_Color")) return p->block.getColor("_Color");
    return shapeColor;
}

}  // namespace eng
