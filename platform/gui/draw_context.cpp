/*
 * Turns shapes, pictures and text into coloured, textured triangles in screen pixels. Outline
 * helpers produce points in widget space, the drawing methods move them through the current
 * transform, and emit cuts the triangles against the clip planes before adding them to the draw
 * list. Solid shapes use the atlas's white texel, so they take the same route as images and
 * glyphs. Transform, alpha and clip are shared state: a method that changes transform or clip for
 * its own drawing puts it back, while pushClipRect leaves its planes for the caller to remove with
 * popClip.
 */
#include "platform/gui/draw_context.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/atlas.h"
#include "platform/gui/glyph_cache.h"

namespace eng::gui {

namespace {
constexpr float kPi = 3.14159265358979f;

struct Unpacked {
    float r, g, b, a;
};
// Red sits in the lowest byte and alpha in the highest. Channels stay in the 0 to 255 range as
// floats, so they can be blended before repack.
Unpacked unpack(std::uint32_t c) {
    return {float(c & 255), float((c >> 8) & 255), float((c >> 16) & 255), float(c >> 24)};
}
std::uint32_t repack(Unpacked u) {
    // Clamping keeps a channel from spilling into its neighbour, and adding 0.5 makes the
    // truncating cast round: 127.6 becomes 128, while 255.5 still gives 255.
    auto b = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return b(u.r) | (b(u.g) << 8) | (b(u.b) << 16) | (b(u.a) << 24);
}
// Position, texture coordinates and colour all move by the same t, so a triangle cut at a clip
// edge looks the same as the uncut one up to that edge.
GuiVertex lerpVertex(const GuiVertex& p, const GuiVertex& q, float t) {
    Unpacked a = unpack(p.rgba), b = unpack(q.rgba);
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
            repack({a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t})};
}
// Positive on the kept side, zero on the line. The value is not a distance in pixels, because
// planes are not normalised; use its sign, or the ratio of two values from one plane.
float side(const HalfPlane& h, const GuiVertex& v) { return h.a * v.x + h.b * v.y + h.c; }

// Builds the line through p0 and p1, then flips its signs if the inside point comes out negative,
// so callers need not care about point order or mirrored transforms. For (0,0), (10,0) and inside
// (5,5) it gives a=0, b=10, c=0, and the inside point scores 50.
HalfPlane planeThrough(Vec2 p0, Vec2 p1, Vec2 inside) {
    float a = p0.y - p1.y, b = p1.x - p0.x;
    float c = -(a * p0.x + b * p0.y);
    if (a * inside.x + b * inside.y + c < 0) {
        a = -a;
        b = -b;
        c = -c;
    }
    return {a, b, c};
}

// Segments per quarter circle: a 10 pixel radius gets 4. The upper limit of 16 must match the 17
// slots of the quarter table in roundRectPoints.
int segmentsFor(float radiusPx) { return std::clamp(static_cast<int>(radiusPx / 2.5f), 2, 16); }

// Outward vertex normals (unit, miter-scaled) of a closed polygon.
std::vector<Vec2> vertexNormals(const std::vector<Vec2>& p) {
    std::size_t n = p.size();
    float area = 0;
    // Twice the signed area; its sign tells the winding, so the normals point outward for either
    // point order.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) area += p[j].x * p[i].y - p[i].x * p[j].y;
    float sgn = area >= 0 ? 1.0f : -1.0f;
    // Edge i runs from p[i] to p[i + 1]; for a counter-clockwise polygon in y-down space
    // (area > 0) its outward normal is (e.y, -e.x).
    static thread_local std::vector<Vec2> edges;
    edges.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 e = (p[i + 1 < n ? i + 1 : 0] - p[i]).normalized();
        edges[i] = {e.y * sgn, -e.x * sgn};
    }
    std::vector<Vec2> out(n);
    for (std::size_t i = 0, prev = n - 1; i < n; prev = i++) {
        Vec2 n0 = edges[prev], n1 = edges[i];
        Vec2 m = n0 + n1;
        float len = m.length();
        // The two edges fold back on each other and their normals cancel, so there is no average
        // direction to normalise.
        if (len < 1e-4f) {
            out[i] = n1;
            continue;
        }
        m = m / len;
        float d = Vec2::dot(m, n1);
        // Dividing by the cosine keeps the offset edges at full distance: a right angle has d =
        // 0.707 and length 1.414. The floor of 0.35 stops sharp corners from growing spikes,
        // capping the length at about 2.86.
        out[i] = m * (1.0f / std::max(d, 0.35f));
    }
    return out;
}

// Tells whether the corner at position i of the remaining outline can be cut off as one triangle.
// orient is the winding sign of the whole polygon, 1 or -1.
bool isEar(const std::vector<Vec2>& p, const std::vector<int>& idx, std::size_t i, float orient) {
    std::size_t n = idx.size();
    Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
    float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // A reflex or straight corner is no ear.
    if (cross * orient <= 0) return false;
    for (std::size_t j = 0; j < n; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        Vec2 q = p[idx[j]];
        auto s = [](Vec2 p1, Vec2 p2, Vec2 p3) { return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y); };
        float d1 = s(q, a, b), d2 = s(q, b, c), d3 = s(q, c, a);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        // Signs that are not mixed mean q lies inside the triangle or on its border, so a point
        // that merely touches it also blocks the cut.
        if (!(neg && pos)) return false;
    }
    return true;
}
}  // namespace

std::vector<Vec2> roundRectPoints(const Rect& r, float radius, float ppu) {
    // A radius above half the shorter side would make the corner arcs overlap, so a 100 by 20
    // rectangle gets at most 10.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0) return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    int seg = segmentsFor(radius * ppu);
    // Unit quarter circles by segment count, made once.
    static std::vector<Vec2> quarters[17];
    std::vector<Vec2>& q = quarters[seg];
    if (q.empty())
        for (int i = 0; i <= seg; ++i) {
            float a = (90.0f * i / seg) * kPi / 180.0f;
            q.push_back({std::cos(a), std::sin(a)});
        }
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(seg + 1) * 4);
    // Corner order is top right, bottom right, bottom left, top left, matching the quadrant
    // rotation below, so the points run round the outline without crossing. Each corner adds seg +
    // 1 points, as both ends of its arc are included.
    const Vec2 centers[4] = {{r.right() - radius, r.y + radius}, {r.right() - radius, r.bottom() - radius},
                             {r.x + radius, r.bottom() - radius}, {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c) {
        // Rotating the quarter by -90 + 90c degrees: (x, y) -> per quadrant.
        for (const Vec2& u : q) {
            Vec2 d = c == 0 ? Vec2{u.y, -u.x} : c == 1 ? u : c == 2 ? Vec2{-u.y, u.x} : Vec2{-u.x, -u.y};
            pts.push_back({centers[c].x + d.x * radius, centers[c].y + d.y * radius});
        }
    }
    return pts;
}

std::vector<Vec2> ellipsePoints(const Rect& r, float ppu) {
    float rx = r.width * 0.5f, ry = r.height * 0.5f;
    // The point count follows the larger radius in pixels: 50 pixels gives 40 points. At least 12
    // keeps tiny ellipses round, and 96 bounds the cost of large ones.
    int seg = std::clamp(static_cast<int>(std::max(rx, ry) * ppu * 0.8f), 12, 96);
    std::vector<Vec2> pts(seg);
    Vec2 c = r.center();
    for (int i = 0; i < seg; ++i) {
        float a = 2 * kPi * i / seg;
        pts[i] = {c.x + std::cos(a) * rx, c.y + std::sin(a) * ry};
    }
    return pts;
}

// Adds indexed triangles to the list, with idx counting from the start of verts. If every vertex
// is inside every clip plane the arrays are copied as they are; otherwise each triangle is cut on
// its own. An empty index list returns before a batch is begun.
void DrawContext::emit(const std::vector<GuiVertex>& verts, const std::vector<std::uint32_t>& idx, int page) {
    if (idx.empty()) return;
    bool inside = true;
    for (const HalfPlane& h : clip) {
        for (const GuiVertex& v : verts)
            if (side(h, v) < 0) {
                inside = false;
                break;
            }
        if (!inside) break;
    }
    std::uint32_t base = list_.beginPrimitive(page);
    if (inside) {
        list_.vertices.insert(list_.vertices.end(), verts.begin(), verts.end());
        std::size_t at = list_.indices.size();
        // Dividing and multiplying by 3 drops leftover indices that do not make a whole triangle.
        list_.indices.resize(at + idx.size() / 3 * 3);
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            list_.indices[at + i] = base + idx[i];
            list_.indices[at + i + 1] = base + idx[i + 1];
            list_.indices[at + i + 2] = base + idx[i + 2];
        }
        list_.batches.back().indexCount += static_cast<std::uint32_t>(idx.size() / 3 * 3);
        return;
    }
    // Each plane in turn trims the polygon left by the one before. A triangle can gain a corner
    // per plane, so poly may hold more than three points.
    std::vector<GuiVertex> poly, next;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        poly = {verts[idx[t]], verts[idx[t + 1]], verts[idx[t + 2]]};
        for (const HalfPlane& h : clip) {
            next.clear();
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const GuiVertex& a = poly[i];
                const GuiVertex& b = poly[(i + 1) % poly.size()];
                float sa = side(h, a), sb = side(h, b);
                if (sa >= 0) next.push_back(a);
                // The edge crosses the plane, so the crossing point is added. With sa = 3 and sb =
                // -1, t is 3 / 4, three quarters of the way from a to b. Opposite sides guarantee
                // that the divisor is not zero.
                if ((sa >= 0) != (sb >= 0)) next.push_back(lerpVertex(a, b, sa / (sa - sb)));
            }
            poly.swap(next);
            if (poly.size() < 3) break;
        }
        if (poly.size() < 3) continue;
        std::uint32_t first = list_.addVertex({poly[0].x, poly[0].y}, {poly[0].u, poly[0].v}, poly[0].rgba);
        for (std::size_t i = 1; i < poly.size(); ++i) list_.addVertex({poly[i].x, poly[i].y}, {poly[i].u, poly[i].v}, poly[i].rgba);
        // Cutting a triangle with half-planes leaves a convex polygon, so a fan from its first
        // vertex covers it exactly.
        for (std::size_t i = 1; i + 1 < poly.size(); ++i) list_.addTriangle(first, first + i, first + i + 1);
    }
}

// Adds one plane per side, built from transformed corners, so a rotated or skewed rectangle clips
// along its true edges. New planes narrow the existing clip. Note clip.size() before the call and
// pass it to popClip to undo this.
void DrawContext::pushClipRect(const Rect& r) {
    Vec2 p0 = transform.apply({r.x, r.y}), p1 = transform.apply({r.right(), r.y});
    Vec2 p2 = transform.apply({r.right(), r.bottom()}), p3 = transform.apply({r.x, r.bottom()});
    Vec2 c = transform.apply(r.center());
    clip.push_back(planeThrough(p0, p1, c));
    clip.push_back(planeThrough(p1, p2, c));
    clip.push_back(planeThrough(p2, p3, c));
    clip.push_back(planeThrough(p3, p0, c));
}

// Builds two rings around the outline: vertices 0 to n - 1 lie half the feather inside in full
// colour, n to 2n - 1 lie half outside with zero alpha. The inner ring is filled and the band
// between the rings fades out. The static buffers only save allocations; emit has copied their
// contents before this returns.
void DrawContext::fillPolygon(const std::vector<Vec2>& localPts, Color col, float featherPx, bool concave,
                              std::optional<Color> bottom, float top, float height) {
    if (localPts.size() < 3) return;
    Vec2 wuv = Atlas::instance().whiteUv();
    static thread_local std::vector<Vec2> sp;
    static thread_local std::vector<std::size_t> src;  // which local point each screen point is
    sp.clear();
    src.clear();
    // Points that coincide (a pill's straight sides have length 0) would give an edge without a
    // direction and a spike in the feathered rim.
    for (std::size_t i = 0; i < localPts.size(); ++i) {
        Vec2 p = transform.apply(localPts[i]);
        if (!sp.empty() && (p - sp.back()).sqrLength() < 1e-6f) continue;
        sp.push_back(p);
        src.push_back(i);
    }
    // The outline is closed, so its last point must not repeat the first either; src shrinks along
    // with sp to keep the two in step.
    while (sp.size() > 1 && (sp.back() - sp.front()).sqrLength() < 1e-6f) {
        sp.pop_back();
        src.pop_back();
    }
    if (sp.size() < 3) return;
    std::vector<Vec2> nrm = vertexNormals(sp);
    const std::uint32_t flat = packColor(col, alpha);
    // The gradient is measured on the untransformed point, so it turns with the widget. With top
    // 10 and height 40, a point at y = 20 is a quarter of the way to the bottom colour.
    auto colorAt = [&](std::size_t i) {
        if (!bottom || height <= 0) return flat;
        float t = std::clamp((localPts[src[i]].y - top) / height, 0.0f, 1.0f);
        return packColor(Color::lerp(col, *bottom, t), alpha);
    };
    std::size_t n = sp.size();
    static thread_local std::vector<GuiVertex> v;
    static thread_local std::vector<std::uint32_t> idx;
    v.resize(n * 2);
    idx.clear();
    idx.reserve(n * 9);
    float half = featherPx * 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = sp[i] - nrm[i] * half, b = sp[i] + nrm[i] * half;
        std::uint32_t c = colorAt(i);
        v[i] = {a.x, a.y, wuv.x, wuv.y, c};
        // The mask clears only the alpha byte; keeping the colour avoids a dark fringe as the rim
        // fades.
        v[n + i] = {b.x, b.y, wuv.x, wuv.y, c & 0x00FFFFFFu};
    }
    if (!concave) {
        // A fan from vertex 0 gives n - 2 triangles and is right only for convex outlines; others
        // need the ear cutting below.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            idx.push_back(0);
            idx.push_back(static_cast<std::uint32_t>(i));
            idx.push_back(static_cast<std::uint32_t>(i + 1));
        }
    } else {
        float area = 0;
        for (std::size_t i = 0; i < n; ++i) area += sp[i].x * sp[(i + 1) % n].y - sp[(i + 1) % n].x * sp[i].y;
        float orient = area >= 0 ? 1.0f : -1.0f;
        std::vector<int> rest(n);
        for (std::size_t i = 0; i < n; ++i) rest[i] = static_cast<int>(i);
        // Ears are tested on the inset ring, since those are the vertices the triangles will use.
        std::vector<Vec2> inner(v.size());
        for (std::size_t i = 0; i < n; ++i) inner[i] = {v[i].x, v[i].y};
        int guard = static_cast<int>(n * n) + 8;
        while (rest.size() > 3 && guard-- > 0) {
            bool cut = false;
            for (std::size_t i = 0; i < rest.size(); ++i) {
                if (!isEar(inner, rest, i, orient)) continue;
                std::size_t m = rest.size();
                idx.push_back(rest[(i + m - 1) % m]);
                idx.push_back(rest[i]);
                idx.push_back(rest[(i + 1) % m]);
                // Removing the ear's tip leaves a smaller polygon, and the search starts again on
                // it until one triangle remains.
                rest.erase(rest.begin() + i);
                cut = true;
                break;
            }
            if (!cut) break;  // not simple: draw what was cut
        }
        if (rest.size() == 3)
            for (int k : rest) idx.push_back(k);
    }
    // Two triangles per edge join the inner and outer rings. With no feather the rings coincide
    // and the band is left out, giving a hard edge.
    if (featherPx > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = i + 1 < n ? i + 1 : 0;
            auto a = static_cast<std::uint32_t>(i), b = static_cast<std::uint32_t>(j);
            auto oa = static_cast<std::uint32_t>(n + i), ob = static_cast<std::uint32_t>(n + j);
            idx.insert(idx.end(), {a, b, ob, a, ob, oa});
        }
    }
    emit(v, idx, 0);
}

void DrawContext::strokePolygon(const std::vector<Vec2>& localPts, float width, Color c) {
    std::vector<Vec2> nrm = vertexNormals(localPts);
    std::vector<Vec2> inner(localPts.size());
    // The inset happens before the transform, so width is in widget units and the band scales with
    // the widget. The normals point outward, hence the minus.
    for (std::size_t i = 0; i < inner.size(); ++i) inner[i] = localPts[i] - nrm[i] * width;
    Vec2 wuv = Atlas::instance().whiteUv();
    std::vector<GuiVertex> v;
    std::vector<std::uint32_t> idx;
    std::size_t n = localPts.size();
    std::uint32_t col = packColor(c, alpha);
    for (auto& p : localPts) {
        Vec2 s = transform.apply(p);
        v.push_back({s.x, s.y, wuv.x, wuv.y, col});
    }
    for (auto& p : inner) {
        Vec2 s = transform.apply(p);
        v.push_back({s.x, s.y, wuv.x, wuv.y, col});
    }
    for (std::size_t i = 0; i < n; ++i) {
        auto a = static_cast<std::uint32_t>(i), b = static_cast<std::uint32_t>((i + 1) % n);
        auto ia = static_cast<std::uint32_t>(n + i), ib = static_cast<std::uint32_t>(n + (i + 1) % n);
        idx.insert(idx.end(), {a, b, ib, a, ib, ia});
    }
    emit(v, idx, 0);
}

// Paints from back to front: shadow, line, fill. The line is drawn as the whole shape in the line
// colour, and the fill then covers all but a border of lineSize.
void DrawContext::drawShape(const ShapeStyle& s, const Rect& r) {
    if (s.type == ShapeType::Empty || r.empty()) return;
    float ppu = transform.scaleX();
    auto outline = [&](const Rect& rr, float inset) -> std::vector<Vec2> {
        Rect q{rr.x + inset, rr.y + inset, rr.width - 2 * inset, rr.height - 2 * inset};
        // An inset that eats the whole rectangle gives no points, which fillPolygon ignores, so a
        // very thick line leaves no fill.
        if (q.width <= 0 || q.height <= 0) return {};
        switch (s.type) {
            case ShapeType::Rect: return roundRectPoints(q, 0, ppu);
            // Taking the inset off the radius keeps both curves concentric: radius 8 with a line
            // of 3 gives an inner radius of 5.
            case ShapeType::RoundRect: return roundRectPoints(q, std::max(0.0f, s.radius - inset), ppu);
            case ShapeType::Ellipse: return ellipsePoints(q, ppu);
            case ShapeType::Polygon: {
                std::vector<Vec2> pts;
                // Points are authored in a box of pointsSize and stretched to the rectangle: a 100
                // wide box drawn 50 wide halves each x. A size of zero leaves the points unscaled.
                float sx = s.pointsSize.x > 0 ? q.width / s.pointsSize.x : 1, sy = s.pointsSize.y > 0 ? q.height / s.pointsSize.y : 1;
                for (Vec2 p : s.points) pts.push_back({q.x + p.x * sx, q.y + p.y * sy});
                return pts;
            }
            case ShapeType::Empty: break;
        }
        return {};
    };
    bool concave = s.type == ShapeType::Polygon;
    if (s.shadowColor.a > 0 && (s.shadowBlur > 0 || s.shadowOffset.x != 0 || s.shadowOffset.y != 0)) {
        Rect sr{r.x + s.shadowOffset.x, r.y + s.shadowOffset.y, r.width, r.height};
        auto pts = outline(sr, 0);
        // The blur is simply a wide feather, converted to pixels and never thinner than the normal
        // one-pixel edge.
        fillPolygon(pts, s.shadowColor, std::max(1.0f, s.shadowBlur * ppu), concave);
    }
    if (s.lineSize > 0 && s.lineColor.a > 0) {
        fillPolygon(outline(r, 0), s.lineColor, 1.0f, concave);
        // The gradient still spans the outer rectangle, so adding a line does not shift its
        // colours.
        if (s.fill.a > 0) fillPolygon(outline(r, s.lineSize), s.fill, 1.0f, concave, s.fillBottom, r.y, r.height);
    } else if (s.fill.a > 0) {
        fillPolygon(outline(r, 0), s.fill, 1.0f, concave, s.fillBottom, r.y, r.height);
    }
}

void DrawContext::fillRect(const Rect& r, Color c) {
    ShapeStyle s;
    s.fill = c;
    drawShape(s, r);
}

// Limits a drawing to the filled part of r by adding clip planes around the callback. The callback
// may run not at all, once, or up to four times for a radial fill, so it must only draw and have
// no other side effects.
void DrawContext::withFill(const FillSettings& fill, const Rect& r, const std::function<void()>& draw) {
    if (fill.method == FillMethod::None || fill.amount >= 1.0f) {
        draw();
        return;
    }
    float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    std::size_t keep = clip.size();
    auto L = [&](Vec2 p) { return transform.apply(p); };
    if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
        bool h = fill.method == FillMethod::Horizontal;
        Vec2 a, b, in;
        if (h) {
            // Origin 1 fills from the right: with width 100 and amount 0.25 the cut lies 25 from
            // the right edge, and the point picked below as inside is on that edge.
            float x = fill.origin == 1 ? r.right() - amount * r.width : r.x + amount * r.width;
            a = {x, r.y};
            b = {x, r.bottom()};
            in = {fill.origin == 1 ? r.right() : r.x, r.y};
        } else {
            float y = fill.origin == 1 ? r.bottom() - amount * r.height : r.y + amount * r.height;
            a = {r.x, y};
            b = {r.right(), y};
            in = {r.x, fill.origin == 1 ? r.bottom() : r.y};
        }
        clip.push_back(planeThrough(L(a), L(b), L(in)));
        draw();
        popClip(keep);
        return;
    }
    Vec2 c;
    float start = 0, range = 360;
    if (fill.method == FillMethod::Radial90) {
        range = 90;
        const Vec2 corners[4] = {{r.x, r.y}, {r.right(), r.y}, {r.x, r.bottom()}, {r.right(), r.bottom()}};
        // Angles are in degrees with y pointing down, so they grow clockwise on screen. From each
        // corner, start to start + 90 sweeps exactly across the rectangle.
        const float starts[4] = {0, 90, 270, 180};
        int o = std::clamp(fill.origin, 0, 3);
        c = corners[o];
        start = starts[o];
    } else if (fill.method == FillMethod::Radial180) {
        range = 180;
        const Vec2 centers[4] = {{r.center().x, r.y}, {r.center().x, r.bottom()}, {r.x, r.center().y}, {r.right(), r.center().y}};
        const float starts[4] = {0, 180, -90, 90};
        int o = std::clamp(fill.origin, 0, 3);
        c = centers[o];
        start = starts[o];
    } else {
        const float starts[4] = {-90, 90, 180, 0};
        c = r.center();
        start = starts[std::clamp(fill.origin, 0, 3)];
    }
    float sweep = amount * range;
    // Counter-clockwise fills end where the full range ends. For a full circle from the top at
    // amount 0.25, clockwise covers -90 to 0, the top right quarter, and the other way covers 180
    // to 270, the top left.
    float a0 = fill.clockwise ? start : start + range - sweep;
    float a1 = a0 + sweep;
    float reach = (r.width + r.height) * 2;
    // Two half-planes can only bound a wedge below 180 degrees, so the sweep is drawn in pieces of
    // up to 90: 216 degrees becomes 90, 90 and 36. The small tolerance avoids an extra sliver from
    // rounding.
    for (float s = a0; s < a1 - 1e-3f; s += 90.0f) {
        float e = std::min(a1, s + 90.0f);
        float rs = s * kPi / 180, re = e * kPi / 180, rm = (s + e) * 0.5f * kPi / 180;
        Vec2 ds{std::cos(rs), std::sin(rs)}, de{std::cos(re), std::sin(re)}, dm{std::cos(rm), std::sin(rm)};
        // A point on the middle ray of the wedge tells both planes which side to keep; the added
        // constant keeps it off the centre for tiny rectangles.
        Vec2 inside = c + dm * (reach * 0.01f + 0.01f);
        clip.push_back(planeThrough(L(c), L(c + ds * reach), L(inside)));
        clip.push_back(planeThrough(L(c), L(c + de * reach), L(inside)));
        draw();
        popClip(keep);
    }
}

void DrawContext::drawVector(const VectorImage& v, const Rect& r, Color tint, const FillSettings& fill) {
    if (v.size.x <= 0 || v.size.y <= 0) return;
    // Positions and sizes stretch per axis, but radius, line and blur have one value and use the
    // smaller factor. A 100 by 50 image drawn at 200 by 200 has sx 2, sy 4 and sm 2.
    float sx = r.width / v.size.x, sy = r.height / v.size.y, sm = std::min(sx, sy);
    withFill(fill, r, [&] {
        for (const VectorLayer& l : v.layers) {
            // Works on a copy, so tinting and scaling do not alter the image, which may be drawn
            // again. Polygon points are left alone because drawShape fits them to the layer's
            // rectangle.
            ShapeStyle s = l.shape;
            auto mul = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
            s.fill = mul(s.fill);
            if (s.fillBottom) s.fillBottom = mul(*s.fillBottom);
            s.lineColor = mul(s.lineColor);
            s.shadowColor = mul(s.shadowColor);
            s.radius *= sm;
            s.lineSize *= sm;
            s.shadowBlur *= sm;
            s.shadowOffset = {s.shadowOffset.x * sx, s.shadowOffset.y * sy};
            drawShape(s, {r.x + l.rect.x * sx, r.y + l.rect.y * sy, l.rect.width * sx, l.rect.height * sy});
        }
    });
}

void DrawContext::drawAtlasImage(const std::string& key, const Rect& r, Color tint, const FillSettings& fill,
                                 const Rect& scale9) {
    auto reg = Atlas::instance().find(key);
    if (!reg || r.empty()) return;
    std::uint32_t col = packColor(tint, alpha);
    auto quad = [&](Rect q, Vec2 uv0, Vec2 uv1) {
        Vec2 p0 = transform.apply({q.x, q.y}), p1 = transform.apply({q.right(), q.y});
        Vec2 p2 = transform.apply({q.right(), q.bottom()}), p3 = transform.apply({q.x, q.bottom()});
        std::vector<GuiVertex> v = {{p0.x, p0.y, uv0.x, uv0.y, col}, {p1.x, p1.y, uv1.x, uv0.y, col},
                                    {p2.x, p2.y, uv1.x, uv1.y, col}, {p3.x, p3.y, uv0.x, uv1.y, col}};
        emit(v, {0, 1, 2, 0, 2, 3}, reg->page);
    };
    withFill(fill, r, [&] {
        if (scale9.empty()) {
            quad(r, reg->uv0, reg->uv1);
            return;
        }
        float px = 1.0f / Atlas::kPageSize;
        // Border strips keep their source size and only the middle stretches. A 30 wide region
        // with a middle from 10 to 20, drawn 100 wide, is cut at 0, 10, 90 and 100.
        float xs[4] = {r.x, r.x + scale9.x, r.right() - (reg->width - scale9.right()), r.right()};
        float ys[4] = {r.y, r.y + scale9.y, r.bottom() - (reg->height - scale9.bottom()), r.bottom()};
        // The inner cuts are offsets inside the region, so they are moved to its place on the page
        // and divided by the page size to become texture coordinates.
        float us[4] = {reg->uv0.x, (reg->x + scale9.x) * px, (reg->x + scale9.right()) * px, reg->uv1.x};
        float vs[4] = {reg->uv0.y, (reg->y + scale9.y) * px, (reg->y + scale9.bottom()) * px, reg->uv1.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
    });
}

// Draws one textured quad per glyph, in up to three passes over the same layout. Glyphs are
// rasterised at their final pixel size, so the axes ex and ey carry only direction; applying the
// transform's scale as well would enlarge them twice.
void DrawContext::drawText(const TextLayout& layout, Vec2 origin, const TextStyle& base) {
    if (layout.glyphs.empty()) return;
    float sc = transform.scaleX();
    float sy = std::sqrt(transform.c * transform.c + transform.d * transform.d);
    if (sc <= 0 || sy <= 0) return;
    Vec2 ex = Vec2{transform.a, transform.b} / sc, ey = Vec2{transform.c, transform.d} / sy;
    bool axisAligned = std::fabs(transform.b) < 1e-4f && std::fabs(transform.c) < 1e-4f;
    // A visible stroke is at least one pixel, so 0.3 pixels still shows.
    int strokePx = base.strokeSize > 0 ? std::max(1, static_cast<int>(std::lround(base.strokeSize * sc))) : 0;
    bool shadow = base.shadowOffset.x != 0 || base.shadowOffset.y != 0;
    std::vector<GuiVertex> v;
    std::vector<std::uint32_t> idx;
    int page = 0;
    auto pass = [&](int stroke, Vec2 offset, const Color* fixed) {
        for (const PlacedGlyph& g : layout.glyphs) {
            if (g.glyph == 0) continue;
            int px = std::max(1, static_cast<int>(std::lround(g.size * sc)));
            const GlyphRaster* gr = rasterGlyph(g.face, g.glyph, px, stroke);
            if (!gr || gr->empty) continue;
            Vec2 pen = transform.apply(origin + Vec2{g.x, g.y} + offset);
            // Whole-pixel positions keep upright text sharp; rotated text is left unrounded, as
            // snapping would make its letters jitter off the line.
            if (axisAligned) pen = {std::round(pen.x), std::round(pen.y)};
            // Above 256 pixels the quad is enlarged from the raster's metrics: at 512, k is 2.
            float k = px > 256 ? px / 256.0f : 1.0f;
            float l = gr->left * k, t = -gr->top * k, w = gr->region.width * k, h = gr->region.height * k;
            Vec2 p0 = pen + ex * l + ey * t, p1 = pen + ex * (l + w) + ey * t;
            Vec2 p2 = pen + ex * (l + w) + ey * (t + h), p3 = pen + ex * l + ey * (t + h);
            std::uint32_t col = packColor(fixed ? *fixed : g.color, alpha);
            // Glyphs on another atlas page go in their own batch.
            if (gr->region.page != page) {
                // Everything gathered so far belongs to the old page and must go out first. The
                // buffers are then cleared, so the new glyph's indices start from zero again.
                emit(v, idx, page);
                v.clear();
                idx.clear();
                page = gr->region.page;
            }
            auto base0 = static_cast<std::uint32_t>(v.size());
            v.push_back({p0.x, p0.y, gr->region.uv0.x, gr->region.uv0.y, col});
            v.push_back({p1.x, p1.y, gr->region.uv1.x, gr->region.uv0.y, col});
            v.push_back({p2.x, p2.y, gr->region.uv1.x, gr->region.uv1.y, col});
            v.push_back({p3.x, p3.y, gr->region.uv0.x, gr->region.uv1.y, col});
            idx.insert(idx.end(), {base0, base0 + 1, base0 + 2, base0, base0 + 2, base0 + 3});
        }
        emit(v, idx, page);
        v.clear();
        idx.clear();
    };
    // Later passes cover earlier ones. The shadow uses the stroke width too, so it matches the
    // stroked outline, and only the last pass uses the glyphs' own colours.
    if (shadow) pass(strokePx, base.shadowOffset, &base.shadowColor);
    if (strokePx > 0) pass(strokePx, {}, &base.strokeColor);
    pass(0, {}, nullptr);
}

void DrawContext::fillCircleScreen(Vec2 center, float radius, Color c) {
    Affine keep = transform;
    // The centre is already in pixels, so the widget transform is swapped for the identity and
    // restored afterwards. Alpha and clip still apply.
    transform = Affine();
    auto pts = ellipsePoints({center.x - radius, center.y - radius, radius * 2, radius * 2}, 1.0f);
    fillPolygon(pts, c, 1.5f);
    transform = keep;
}

void DrawContext::fillRectScreen(const Rect& r, Color c) {
    Affine keep = transform;
    transform = Affine();
    // No feather, so the rectangle has hard edges and fills right up to its bounds.
    fillPolygon(roundRectPoints(r, 0, 1), c, 0.0f);
    transform = keep;
}

}  // namespace eng::gui
