/*
 * Collects triangles in shared vertex and index arrays and cuts them into batches wherever the
 * atlas page changes; addTriangle counts into the last batch, so beginPrimitive has to come first.
 */
#include "platform/gui/draw_list.h"

#include <algorithm>

namespace eng::gui {

void DrawList::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

std::uint32_t DrawList::beginPrimitive(int page) {
    if (batches.empty() || batches.back().page != page)
        batches.push_back({page, static_cast<std::uint32_t>(indices.size()), 0});
    return static_cast<std::uint32_t>(vertices.size());
}

void DrawList::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    batches.back().indexCount += 3;
}

std::uint32_t packColor(Color c, float alpha) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Red sits in the low byte: opaque red packs to 0xFF0000FF.
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a * alpha) << 24);
}

}  // namespace eng::gui
