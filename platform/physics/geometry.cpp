/*
 * Answers overlap, penetration, containment and ray queries on boxes and on capsules, which are
 * segments with a radius. overlap() and penetration() choose a routine by the pair of types, and
 * box work is done in the box's own frame. Box axes must be perpendicular unit vectors and ray
 * directions unit length, since projections are used directly as distances. Comparisons are
 * strict, so shapes that merely touch do not overlap. A penetration normal points the way the
 * first shape must move to get free.
 */
#include "platform/physics/geometry.h"

#include <cmath>
#include <limits>

namespace eng::geom {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Below this distance the direction between two closest points is noise; use the face axes instead.
constexpr float kTinyDistance = 1e-5f;

// Projecting on the axes undoes the rotation only; scale is already in the half extents, so local
// distances equal world distances.
Vec3 toLocal(const WorldShape& box, Vec3 p) {
    Vec3 d = p - box.center;
    return {Vec3::dot(d, box.axis[0]), Vec3::dot(d, box.axis[1]), Vec3::dot(d, box.axis[2])};
}

Vec3 toWorldDir(const WorldShape& box, Vec3 l) { return box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z; }

// Only the part beyond each face counts, so a point inside gives 0. With half extents of 1, the
// point (3, 0, 2) gives 4 + 1 = 5.
float sqDistPointBoxLocal(Vec3 l, Vec3 h) {
    float s = 0;
    for (int i = 0; i < 3; ++i) {
        float e = std::fabs(l[i]) - h[i];
        if (e > 0) s += e * e;
    }
    return s;
}

Vec3 clampToBoxLocal(Vec3 l, Vec3 h) {
    return {std::clamp(l.x, -h.x, h.x), std::clamp(l.y, -h.y, h.y), std::clamp(l.z, -h.z, h.z)};
}

// The point of segment [la, lb] (box-local) closest to the box. The squared distance is convex
// along the segment, so a golden-section search converges on the minimum; it errs on the far side,
// which keeps touching shapes apart.
Vec3 segmentPointClosestToBox(Vec3 la, Vec3 lb, Vec3 h) {
    Vec3 d = lb - la;
    // A segment this short is treated as a point.
    if (d.sqrLength() < 1e-12f) return la;
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    float f1 = sqDistPointBoxLocal(la + d * x1, h), f2 = sqDistPointBoxLocal(la + d * x2, h);
    // Each round keeps about 0.618 of the interval, so 36 rounds leave roughly 3e-8 of the
    // segment, about as fine as a float resolves.
    for (int i = 0; i < 36; ++i) {
        if (f1 <= f2) {
            hi = x2;
            // The golden ratio places the surviving probe exactly where the next round needs one,
            // so each round costs a single new evaluation.
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = sqDistPointBoxLocal(la + d * x1, h);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = sqDistPointBoxLocal(la + d * x2, h);
        }
    }
    // The ends are candidates too (the search never evaluates them exactly).
    Vec3 best = la + d * (0.5f * (lo + hi));
    float fb = sqDistPointBoxLocal(best, h);
    if (float f = sqDistPointBoxLocal(la, h); f < fb) best = la, fb = f;
    if (float f = sqDistPointBoxLocal(lb, h); f < fb) best = lb;
    return best;
}

// Separating-axis test between two oriented boxes; with `pen`, also the axis of least overlap
// (pushing `A` away from `B`). Face axes are preferred over edge axes of nearly the same depth,
// which keeps a crate resting on a floor pushed straight up.
bool boxBox(const WorldShape& A, const WorldShape& B, Penetration* pen) {
    Vec3 t = B.center - A.center;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vec3::dot(A.axis[i], B.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]);
        }
    float best = kInf;
    Vec3 bestNormal = Vec3::up();
    auto consider = [&](Vec3 unitAxis, float overlap, float along, bool face) {
        if (!pen) return;
        // An edge axis must win clearly: against a face overlap of 0.1 it needs less than 0.0949.
        bool better = face ? overlap < best : overlap < best * 0.95f - 1e-4f;
        if (!better) return;
        best = overlap;
        // A positive projection means B lies on the axis's positive side, so A has to leave the
        // other way.
        bestNormal = along > 0 ? -unitAxis : unitAxis;
    };
    for (int i = 0; i < 3; ++i) {
        float ra = A.half[i];
        // How far B reaches along A's axis, summed over its three half extents.
        float rb = B.half[0] * AbsR[i][0] + B.half[1] * AbsR[i][1] + B.half[2] * AbsR[i][2];
        float along = Vec3::dot(t, A.axis[i]);
        // One axis with a gap is enough to prove the boxes apart. With reaches of 1 and 1 and
        // centres 1.5 apart, the overlap is 0.5.
        if (std::fabs(along) >= ra + rb) return false;
        consider(A.axis[i], ra + rb - std::fabs(along), along, true);
    }
    for (int j = 0; j < 3; ++j) {
        float ra = A.half[0] * AbsR[0][j] + A.half[1] * AbsR[1][j] + A.half[2] * AbsR[2][j];
        float rb = B.half[j];
        float along = Vec3::dot(t, B.axis[j]);
        if (std::fabs(along) >= ra + rb) return false;
        consider(B.axis[j], ra + rb - std::fabs(along), along, true);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vec3 L = Vec3::cross(A.axis[i], B.axis[j]);
            float len2 = L.sqrLength();
            // Parallel edges: the face axes already cover this direction.
            if (len2 < 1e-6f) continue;
            float len = std::sqrt(len2);
            // Without unit length the overlap would be scaled and could not be compared with the
            // face depths.
            L = L / len;
            float ra = 0, rb = 0;
            for (int k = 0; k < 3; ++k) {
                ra += A.half[k] * std::fabs(Vec3::dot(A.axis[k], L));
                rb += B.half[k] * std::fabs(Vec3::dot(B.axis[k], L));
            }
            float along = Vec3::dot(t, L);
            if (std::fabs(along) >= ra + rb) return false;
            consider(L, ra + rb - std::fabs(along), along, false);
        }
    // No tested axis separates the boxes, so the smallest overlap found is the shortest push.
    if (pen) *pen = {bestNormal, best};
    return true;
}

std::optional<Penetration> capsuleBox(const WorldShape& cap, const WorldShape& box) {
    Vec3 la = toLocal(box, cap.a), lb = toLocal(box, cap.b);
    Vec3 p = segmentPointClosestToBox(la, lb, box.half);
    Vec3 q = clampToBoxLocal(p, box.half);
    float r = cap.radius;
    float d2 = (p - q).sqrLength();
    if (d2 >= r * r) return std::nullopt;
    if (d2 > kTinyDistance * kTinyDistance) {
        float d = std::sqrt(d2);
        // The direction runs from the box's surface to the segment, so it pushes the capsule
        // outwards.
        return Penetration{toWorldDir(box, (p - q) / d), r - d};
    }
    // The segment reaches into the box: leave through the face that needs the shortest push.
    Penetration best{Vec3::up(), kInf};
    for (int k = 0; k < 3; ++k) {
        // The capsule's extent along this axis, caps included. With half extent 1, segment ends at
        // 0.8 and 1.8 and radius 0.5, it spans 0.3 to 2.3: leaving upwards takes 0.7, downwards
        // 3.3.
        float lo = std::min(la[k], lb[k]) - r, hi = std::max(la[k], lb[k]) + r;
        float up = box.half[k] - lo;    // moving along +axis
        float down = hi + box.half[k];  // moving along -axis
        if (up < best.depth) best = {box.axis[k], up};
        if (down < best.depth) best = {-box.axis[k], down};
    }
    return best;
}

std::optional<Penetration> capsuleCapsule(const WorldShape& s, const WorldShape& o) {
    Vec3 ps, po;
    closestBetweenSegments(s.a, s.b, o.a, o.b, ps, po);
    float r = s.radius + o.radius;
    Vec3 d = ps - po;
    float d2 = d.sqrLength();
    if (d2 >= r * r) return std::nullopt;
    float len = std::sqrt(d2);
    Vec3 n;
    if (len > kTinyDistance) {
        n = d / len;
    } else {
        // Where the segments cross there is no direction between the closest points, so the
        // centres decide, and straight up if these coincide too.
        Vec3 c = s.center - o.center;
        n = c.sqrLength() > kTinyDistance * kTinyDistance ? c.normalized() : Vec3::up();
    }
    return Penetration{n, r - len};
}

std::optional<float> raySphere(Vec3 o, Vec3 dir, Vec3 c, float r) {
    Vec3 m = o - c;
    float b = Vec3::dot(m, dir);
    float cc = m.sqrLength() - r * r;
    // The origin is outside and the ray heads away.
    if (cc > 0 && b > 0) return std::nullopt;
    float disc = b * b - cc;
    if (disc <= 0) return std::nullopt;
    // The nearer of the two crossings. From 5 units in front of a sphere of radius 1, b is -5 and
    // disc is 1, so t is 4.
    float t = -b - std::sqrt(disc);
    // A negative entry means that the ray started inside or past the sphere.
    if (t < 0) return std::nullopt;
    return t;
}

}  // namespace

WorldShape WorldShape::box(Vec3 center, Quat rotation, Vec3 halfExtents) {
    return box(center, rotation * Vec3::right(), rotation * Vec3::up(), rotation * Vec3::forward(), halfExtents);
}

WorldShape WorldShape::box(Vec3 center, Vec3 axisX, Vec3 axisY, Vec3 axisZ, Vec3 halfExtents) {
    WorldShape s;
    s.type = ShapeType::Box;
    s.center = center;
    s.axis[0] = axisX;
    s.axis[1] = axisY;
    s.axis[2] = axisZ;
    // A negative half extent would make the inside tests fail for each point.
    s.half = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    return s;
}

WorldShape WorldShape::capsule(Vec3 a, Vec3 b, float radius) {
    WorldShape s;
    s.type = ShapeType::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    return s;
}

Aabb WorldShape::bounds() const {
    if (type == ShapeType::Box) {
        Vec3 e;
        // Each axis adds its reach along the world axis. A unit cube turned 45 degrees about y
        // reaches 0.354 + 0.354 = 0.707 along x.
        for (int i = 0; i < 3; ++i)
            e[i] = std::fabs(axis[0][i]) * half.x + std::fabs(axis[1][i]) * half.y + std::fabs(axis[2][i]) * half.z;
        return {center - e, center + e};
    }
    Vec3 r{radius, radius, radius};
    return {Vec3::min(a, b) - r, Vec3::max(a, b) + r};
}

WorldShape WorldShape::translated(Vec3 by) const {
    // Moves the centre and both segment ends together, so the result holds for either type.
    WorldShape s = *this;
    s.center += by;
    s.a += by;
    s.b += by;
    return s;
}

Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float l2 = ab.sqrLength();
    // Avoids dividing by a length of zero.
    if (l2 < 1e-12f) return a;
    return a + ab * clamp01(Vec3::dot(p - a, ab) / l2);
}

void closestBetweenSegments(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3& onA, Vec3& onB) {
    constexpr float kEps = 1e-12f;
    Vec3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
    float a = d1.sqrLength(), e = d2.sqrLength(), f = Vec3::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEps && e <= kEps) {
        s = t = 0;
    } else if (a <= kEps) {
        t = clamp01(f / e);
    } else {
        float c = Vec3::dot(d1, r);
        if (e <= kEps) {
            s = clamp01(-c / a);
        } else {
            float b = Vec3::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no single closest pair on their lines, so s starts at 0 and t
            // is fitted to it.
            s = denom > kEps ? clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped to an end, s no longer fits and is worked out again. For A from
            // (0,0,0) to (4,0,0) and B from (1,1,0) to (3,3,0), s is first 0 and t is -0.5; t
            // becomes 0 and s becomes 0.25, the point (1,0,0).
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    onA = a0 + d1 * s;
    onB = b0 + d2 * t;
}

bool overlap(const WorldShape& s, const WorldShape& t) {
    if (s.type == ShapeType::Box && t.type == ShapeType::Box) return boxBox(s, t, nullptr);
    if (s.type == ShapeType::Capsule && t.type == ShapeType::Capsule) {
        Vec3 ps, pt;
        closestBetweenSegments(s.a, s.b, t.a, t.b, ps, pt);
        float r = s.radius + t.radius;
        return (ps - pt).sqrLength() < r * r;
    }
    // One of each type is left here, in either order.
    const WorldShape& box = s.type == ShapeType::Box ? s : t;
    const WorldShape& cap = s.type == ShapeType::Box ? t : s;
    Vec3 la = toLocal(box, cap.a), lb = toLocal(box, cap.b);
    Vec3 p = segmentPointClosestToBox(la, lb, box.half);
    return sqDistPointBoxLocal(p, box.half) < cap.radius * cap.radius;
}

std::optional<Penetration> penetration(const WorldShape& shape, const WorldShape& other) {
    if (shape.type == ShapeType::Box && other.type == ShapeType::Box) {
        Penetration p;
        if (!boxBox(shape, other, &p)) return std::nullopt;
        return p;
    }
    if (shape.type == ShapeType::Capsule && other.type == ShapeType::Capsule) return capsuleCapsule(shape, other);
    if (shape.type == ShapeType::Capsule) return capsuleBox(shape, other);
    auto p = capsuleBox(other, shape);
    // capsuleBox() gives the push for the capsule, but here the box is the one to move.
    if (p) p->normal = -p->normal;
    return p;
}

bool contains(const WorldShape& s, Vec3 p) {
    if (s.type == ShapeType::Box) {
        Vec3 l = toLocal(s, p);
        return std::fabs(l.x) < s.half.x && std::fabs(l.y) < s.half.y && std::fabs(l.z) < s.half.z;
    }
    return (p - closestOnSegment(s.a, s.b, p)).sqrLength() < s.radius * s.radius;
}

std::optional<RayHit> raycast(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance) {
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return std::nullopt;
    if (s.type == ShapeType::Box) {
        Vec3 o = toLocal(s, origin);
        // A ray that starts inside the box reports no hit.
        if (std::fabs(o.x) < s.half.x && std::fabs(o.y) < s.half.y && std::fabs(o.z) < s.half.z) return std::nullopt;
        Vec3 d{Vec3::dot(dir, s.axis[0]), Vec3::dot(dir, s.axis[1]), Vec3::dot(dir, s.axis[2])};
        float tEnter = -kInf, tExit = kInf;
        int enterAxis = -1;
        float enterSign = 0;
        for (int i = 0; i < 3; ++i) {
            float h = s.half[i];
            if (std::fabs(d[i]) < 1e-12f) {
                // Parallel to this pair of faces, the ray never crosses them, so it misses unless
                // it already runs between them.
                if (std::fabs(o[i]) >= h) return std::nullopt;
                continue;
            }
            // Distances to the two faces: from -5 along +x, a half extent of 1 gives 4 and 6.
            float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
            float sign = -1;  // entering through the -axis face
            if (t1 > t2) {
                std::swap(t1, t2);
                sign = 1;
            }
            // The ray is inside only after entering all three slabs, so the latest entry gives
            // both the distance and the face hit.
            if (t1 > tEnter) {
                tEnter = t1;
                enterAxis = i;
                enterSign = sign;
            }
            tExit = std::min(tExit, t2);
        }
        // Equal entry and exit is a graze along an edge: no hit.
        if (enterAxis < 0 || tEnter >= tExit || tEnter < 0 || tEnter > maxDistance) return std::nullopt;
        return RayHit{tEnter, s.axis[enterAxis] * enterSign};
    }
    if (contains(s, origin)) return std::nullopt;
    // A capsule is two end spheres and the cylinder between them; the first entry wins.
    float best = kInf;
    Vec3 seg = s.b - s.a;
    float len = seg.length();
    if (auto t = raySphere(origin, dir, s.a, s.radius)) best = std::min(best, *t);
    // With almost no length both end spheres coincide, and one test is enough.
    if (len > 1e-6f) {
        if (auto t = raySphere(origin, dir, s.b, s.radius)) best = std::min(best, *t);
        Vec3 u = seg / len;
        Vec3 m = origin - s.a;
        // Removing the part along the capsule's line turns the cylinder into a circle, leaving a
        // quadratic in t.
        Vec3 dp = dir - u * Vec3::dot(dir, u), mp = m - u * Vec3::dot(m, u);
        float A = dp.sqrLength();
        // A ray along the capsule's line can only enter through an end sphere.
        if (A > 1e-12f) {
            float B = Vec3::dot(mp, dp), C = mp.sqrLength() - s.radius * s.radius;
            float disc = B * B - A * C;
            if (disc > 0) {
                float t = (-B - std::sqrt(disc)) / A;
                float along = Vec3::dot(m + dir * t, u);
                // The quadratic describes an endless cylinder; entries beyond either end are left
                // to the spheres.
                if (t >= 0 && along >= 0 && along <= len) best = std::min(best, t);
            }
        }
    }
    if (best > maxDistance) return std::nullopt;
    Vec3 p = origin + dir * best;
    // Measured from the nearest point of the segment, the outward normal is right for both the
    // caps and the side.
    Vec3 n = (p - closestOnSegment(s.a, s.b, p)).normalized();
    if (Vec3::dot(n, dir) >= 0) return std::nullopt;  // grazing or leaving
    return RayHit{best, n};
}

}  // namespace eng::geom
