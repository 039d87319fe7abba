/*
 * Holds one shape style that the draw helpers rewrite, the drawing context renders and hit testing
 * consults.
 */
#include "platform/gui/graph.h"

#include "platform/gui/draw_context.h"

namespace eng::gui {

Graph::Graph() { kind_ = WidgetKind::Graph; }

void Graph::drawRect(float lineSize, Color lineColor, Color fill) {
    style_.type = ShapeType::Rect;
    style_.lineSize = lineSize;
    style_.lineColor = lineColor;
    style_.fill = fill;
}

void Graph::drawRoundRect(float lineSize, Color lineColor, Color fill, float radius) {
    // Shares the outline and fill setup; the gradient and shadow settings stay as they were.
    drawRect(lineSize, lineColor, fill);
    style_.type = ShapeType::RoundRect;
    style_.radius = radius;
}

void Graph::drawEllipse(float lineSize, Color lineColor, Color fill) {
    drawRect(lineSize, lineColor, fill);
    style_.type = ShapeType::Ellipse;
}

bool Graph::hitSelf(Vec2 p) const {
    if (!Widget::hitSelf(p)) return false;
    if (style_.type == ShapeType::Ellipse) {
        float rx = width() * 0.5f, ry = height() * 0.5f;
        if (rx <= 0 || ry <= 0) return false;
        // Offsets from the centre in units of the radii: in a 100 by 50 ellipse the corner (0, 0)
        // gives 1 + 1 = 2, a miss.
        float dx = (p.x - rx) / rx, dy = (p.y - ry) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }
    return true;
}

void Graph::draw(DrawContext& dc) const { dc.drawShape(style_, {0, 0, width(), height()}); }

}  // namespace eng::gui
