#pragma once
// A drawn shape: rectangle, rounded rectangle, ellipse or polygon with a fill, an outline and an
// optional soft shadow. Drawn as antialiased geometry at any size (no picture files).
#include <vector>

#include "platform/gui/widget.h"

namespace eng::gui {

enum class ShapeType : std::uint8_t { Empty, Rect, RoundRect, Ellipse, Polygon };

struct ShapeStyle {
    ShapeType type = ShapeType::Rect;
    Color fill{1, 1, 1, 1};
    // A second fill colour for a top-to-bottom gradient (none: plain fill).
    std::optional<Color> fillBottom;
    float lineSize = 0;
    Color lineColor{0, 0, 0, 1};
    float radius = 0;                // RoundRect corners, clamped to half the short side
    std::vector<Vec2> points;        // Polygon, in the shape's own units (scaled to its size)
    Vec2 pointsSize{};               // the size `points` were authored in; zero: as they stand
    // Soft shadow under the shape: offset, blur radius and colour (alpha 0: none).
    Vec2 shadowOffset{0, 4};
    float shadowBlur = 0;
    Color shadowColor{0, 0, 0, 0};
};

class Graph : public Widget {
public:
    Graph();
    const ShapeStyle& style() const { return style_; }
    void setStyle(ShapeStyle s) { style_ = std::move(s); }
    void drawRect(float lineSize, Color lineColor, Color fill);
    void drawRoundRect(float lineSize, Color lineColor, Color fill, float radius);
    void drawEllipse(float lineSize, Color lineColor, Color fill);
    void clearShape() { style_.type = ShapeType::Empty; }
    Color color() const override { return style_.fill; }
    void setColor(Color c) override { style_.fill = c; }

    bool hitSelf(Vec2 local) const override;
    void draw(DrawContext& dc) const override;

private:
    ShapeStyle style_;
};

}  // namespace eng::gui
