#pragma once
// What a widget draws with: the current transform to screen pixels, the inherited alpha, the
// clip (half-planes in screen pixels), and helpers that tessellate shapes, pictures and text into
// the frame's DrawList. Shapes get a one-pixel feathered edge for antialiasing.
#include <vector>

#include "platform/gui/draw_list.h"
#include "platform/gui/graph.h"
#include "platform/gui/image.h"
#include "platform/gui/text_layout.h"

namespace eng::gui {

struct HalfPlane {
    float a, b, c;  // kept where a*x + b*y + c >= 0
};

class DrawContext {
public:
    DrawContext(DrawList& list, float contentScale) : list_(list), scale_(contentScale) {}

    // Root (design units) to pixels.
    Affine rootToScreen() const { return Affine::scale(scale_, scale_); }
    float contentScale() const { return scale_; }
    DrawList& list() { return list_; }

    // --- state of the widget being drawn
    Affine transform;       // widget space -> screen pixels
    float alpha = 1;
    std::vector<HalfPlane> clip;

    // Clips to a rectangle of the current widget's space (kept until the size shrinks back).
    void pushClipRect(const Rect& local);
    void popClip(std::size_t size) { clip.resize(size); }

    // Shapes in the widget's space.
    void drawShape(const ShapeStyle& s, const Rect& r);
    void fillRect(const Rect& r, Color c);
    void drawVector(const VectorImage& v, const Rect& r, Color tint, const FillSettings& fill);
    void drawAtlasImage(const std::string& key, const Rect& r, Color tint, const FillSettings& fill, const Rect& scale9);
    // Glyphs of a layout whose top-left sits at `origin` (widget space).
    void drawText(const TextLayout& layout, Vec2 origin, const TextStyle& base);

    // A filled polygon (convex, or any simple one with `concave`) with an antialiased edge.
    void fillPolygon(const std::vector<Vec2>& localPts, Color c, float featherPx = 1.0f, bool concave = false,
                     std::optional<Color> bottom = std::nullopt, float top = 0, float height = 0);
    // The band between an outline and the outline moved inward by `width`.
    void strokePolygon(const std::vector<Vec2>& localPts, float width, Color c);

    // Screen-space helpers for the joystick and the modal layer.
    void fillCircleScreen(Vec2 center, float radius, Color c);
    void fillRectScreen(const Rect& r, Color c);

private:
    friend class FillClip;
    void emit(const std::vector<GuiVertex>& verts, const std::vector<std::uint32_t>& idx, int page);
    void withFill(const FillSettings& fill, const Rect& r, const std::function<void()>& draw);
    DrawList& list_;
    float scale_;
};

// Outline points of shapes (widget space).
std::vector<Vec2> roundRectPoints(const Rect& r, float radius, float pixelsPerUnit);
std::vector<Vec2> ellipsePoints(const Rect& r, float pixelsPerUnit);

}  // namespace eng::gui
