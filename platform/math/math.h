/*
 * Supplies the small value types and scalar helpers that positions, rotations, colours and random
 * draws are expressed in. Vectors, colours and quaternions are plain values: their operators
 * return new values, and just the compound assignments and the non-const index change an object in
 * place. Rotations are usually built by angleAxis, joined with the quaternion product and applied
 * with Quat * Vec3. Near-zero input to normalized, inverse and project gives a fixed fallback
 * instead of a division by zero. State lives on between calls in two places: the velocity a caller
 * hands to smoothDamp, and the engine inside Random.
 */
#pragma once
// Engine maths: left-handed, y up, z forward; angles in degrees at the API, radians inside.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-5f;

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Clamping t keeps the result between a and b: lerp(10, 20, 1.5) gives 20, where lerpUnclamped
// gives 25.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends return 0, which avoids 0 / 0. The ends may run downward: inverseLerp(10, 0, 2.5) is
// -7.5 / -10 = 0.75.
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// Lands exactly on the target once it is within one step, so repeated calls settle instead of
// oscillating: 0 towards 10 by 3 gives 3, 9 towards 10 by 3 gives 10. maxDelta should not be
// negative, as that moves away from the target.
inline float moveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Wraps an angle difference into (-180, 180].
inline float deltaAngle(float from, float to) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so a single correction
    // is enough. From 350 to 10 the difference is -340, which becomes 20; exactly -180 becomes
    // 180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison per component: two results that differ by rounding alone are unequal.
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float sqrLength() const { return x * x + y * y; }
    // A vector no longer than kEpsilon gives the zero vector, so callers can't assume the result
    // has length 1.
    Vec2 normalized() const { float l = length(); return l > kEpsilon ? Vec2{x / l, y / l} : Vec2{}; }
    static float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { t = clamp01(t); return a + (b - a) * t; }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vec3&) const = default;
    // Any index other than 0 or 1 selects z, so keep i within 0 to 2.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const { float l = length(); return l > kEpsilon ? Vec3{x / l, y / l, z / l} : Vec3{}; }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: cross(right, up) is forward, cross(up, right) is
    // back.
    static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { t = clamp01(t); return a + (b - a) * t; }
    static Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(Vec3 cur, Vec3 target, float maxDelta) {
        Vec3 d = target - cur;
        float l = d.length();
        // The second test keeps l from being a zero divisor below even if maxDelta is negative.
        if (l <= maxDelta || l < kEpsilon) return target;
        return cur + d / l * maxDelta;
    }
    // Dividing by dot(n, n) means n need not be unit length: (3, 4, 0) onto (2, 0, 0) is n * (6 /
    // 4) = (3, 0, 0). If n is close to zero the projection is zero, and projectOnPlane then
    // returns v unchanged.
    static Vec3 project(Vec3 v, Vec3 n) {
        float s = dot(n, n);
        return s < kEpsilon ? Vec3{} : n * (dot(v, n) / s);
    }
    static Vec3 projectOnPlane(Vec3 v, Vec3 n) { return v - project(v, n); }
    // Angle in degrees between two vectors.
    static float angle(Vec3 a, Vec3 b) {
        float d = std::sqrt(a.sqrLength() * b.sqrLength());
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos would return
        // NaN; hence the clamp.
        return std::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
    }
    static Vec3 min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vec3 max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color lerp(Color x, Color y, float t) {
        t = clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

// Defaults to the identity. Rotating a vector assumes unit length, so normalise after long chains
// of products, which gather rounding error.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }
    // The right factor acts first: (a * b) * v equals a * (b * v), up to rounding. Swapping the
    // factors generally gives another rotation.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q * v * inverse(q) into two cross products, which holds for unit quaternions. For 90
    // degrees about up, u is (0, 0.707, 0) and w is 0.707; with v forward, t is (1.414, 0, 0), and
    // the sum (0, 0, 1) + (1, 0, 0) + (0, 0, -1) is right. A positive yaw therefore turns forward
    // towards right.
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    // Divides the conjugate by the squared length, so it also inverts quaternions that aren't unit
    // length. A near-zero one gives the identity.
    Quat inverse() const {
        float n = x * x + y * y + z * z + w * w;
        if (n < 1e-12f) return {};
        return {-x / n, -y / n, -z / n, w / n};
    }
    Quat normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-12f) return {};
        return {x / n, y / n, z / n, w / n};
    }
    static float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.normalized();
        // Half the angle, because rotating a vector multiplies by the quaternion on both sides.
        // The axis may have any length but near zero, which would leave no vector part.
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation applied as z, then x, then y (roll, pitch, yaw), in degrees.
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    // A rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat fromToRotation(Vec3 from, Vec3 to);
    static Quat slerp(Quat a, Quat b, float t);
    static Quat slerpUnclamped(Quat a, Quat b, float t);
    static Quat lerp(Quat a, Quat b, float t);
    // Angle in degrees between two rotations.
    static float angle(const Quat& a, const Quat& b) {
        // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
        // keeps acos in its domain after rounding.
        float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
        // Near 1 acos magnifies rounding error, so rotations closer than about 0.16 degrees count
        // as equal.
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
    }
    // Turns the fraction maxDegrees / a of the way: 30 degrees of a 120 degree gap is t = 0.25.
    // The cap at 1 stops it overshooting, and the early return avoids dividing by a zero angle.
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
        float a = angle(from, to);
        if (a < 1e-4f) return to;
        return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
    }
};

// Column-major 4x4 matrix for the renderer and transforms.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns lie one after another, so at(1, 3) is m[13]. Code that fills m directly must keep
    // this order.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 multiplyPoint(Vec3 p) const;
    Vec3 multiplyVector(Vec3 v) const;
    Mat4 inverse() const;
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // Left-handed perspective projection, depth mapped to [-1, 1] as in OpenGL.
    static Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
};

// Critically damped smoothing toward a goal, after Game Programming Gems 4's formula.
// A time step of 0 leaves the value and the velocity unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
// Keep one velocity for each smoothed value and pass the same variable on every call, since it
// carries the motion from one step to the next.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);

// A keyed curve: keys (time, value, in and out tangents) evaluated by cubic Hermite segments.
struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};
struct Curve {
    std::vector<CurveKey> keys;
    float evaluate(float t) const;
    static Curve linear(float t0, float v0, float t1, float v1);
    static Curve easeInOut(float t0, float v0, float t1, float v1);
};

// A seedable random source; the game takes one from Random::shared(), tests reseed it.
class Random {
public:
    // The default seed is fixed, so generators built without one all produce the same sequence.
    explicit Random(std::uint32_t seed = 12345u) : engine_(seed) {}
    void seed(std::uint32_t s) { engine_.seed(s); }
    // Uniform in [minInclusive, maxExclusive); returns min when max <= min.
    int range(int minInclusive, int maxExclusive);
    // Uniform in [min, max].
    float range(float min, float max);
    // The float literals pick the float overload. Its upper end is inclusive, so for an index use
    // the int range instead of scaling this.
    float value() { return range(0.0f, 1.0f); }
    // Draws made through this reference advance the same sequence as range and value.
    std::mt19937& engine() { return engine_; }
    static Random& shared();

private:
    std::mt19937 engine_;
};

}  // namespace eng
