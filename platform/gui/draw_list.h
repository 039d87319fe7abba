#pragma once
// The UI's draw commands for one frame: vertices in screen pixels (top-left origin) with atlas
// texture coordinates and colours, indexed triangles, and batches that each use one atlas page.
// Built without a GPU; the GPU renderer submits one draw call per batch.
#include <cstdint>
#include <vector>

#include "platform/gui/geometry.h"

namespace eng::gui {

struct GuiVertex {
    float x, y;
    float u, v;
    std::uint32_t rgba;  // premultiplied? no: straight alpha, R in the low byte
};

struct DrawBatch {
    int page = 0;
    std::uint32_t firstIndex = 0, indexCount = 0;
};

class DrawList {
public:
    int width = 0, height = 0;  // pixels of the picture
    std::vector<GuiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawBatch> batches;
    void clear();
    // Appends triangles using `page`; a page change starts a new batch.
    std::uint32_t beginPrimitive(int page);
    std::uint32_t addVertex(Vec2 p, Vec2 uv, std::uint32_t rgba) {
        vertices.push_back({p.x, p.y, uv.x, uv.y, rgba});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

std::uint32_t packColor(Color c, float alpha = 1);

}  // namespace eng::gui
