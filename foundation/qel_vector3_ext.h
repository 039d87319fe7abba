#pragma once
// Small vector and number helpers.
#include <cmath>

#include "platform/math/math.h"

struct QelVector3Ext {
    static eng::Vec3 Flat(eng::Vec3 v) { return {v.x, 0, v.z}; }
    static eng::Vec3 OnlyX(eng::Vec3 v) { return {v.x, 0, 0}; }
    static eng::Vec3 OnlyY(eng::Vec3 v) { return {0, v.y, 0}; }
    static eng::Vec3 XY2XZ(eng::Vec2 v) { return {v.x, 0, v.y}; }
    // 1 where the component is exactly 0, else 0.
    static eng::Vec3 Mask01(eng::Vec3 v) {
        return {v.x == 0 ? 1.0f : 0.0f, v.y == 0 ? 1.0f : 0.0f, v.z == 0 ? 1.0f : 0.0f};
    }
    // Orders by y, then z, then x: negative, zero or positive.
    static int CompareToYZX(eng::Vec3 a, eng::Vec3 b) {
        for (float d : {a.y - b.y, a.z - b.z, a.x - b.x}) {
            if (d < 0) return -1;
            if (d > 0) return 1;
        }
        return 0;
    }
    // Kept for its callers' sake; has no effect.
    static void MultiXYZ(eng::Vec3, eng::Vec3) {}
};

struct QelVector3 {
    // Where `value` lies along a→b, unclamped: 0 at a, 1 at b; 0 when a equals b.
    static float InverseLerp(eng::Vec3 a, eng::Vec3 b, eng::Vec3 value) {
        eng::Vec3 ab = b - a;
        float len2 = eng::Vec3::dot(ab, ab);
        if (len2 == 0) return 0;
        return eng::Vec3::dot(value - a, ab) / len2;
    }
};

struct QelFloatExtend {
    static bool NearlyEqual(float x, float y, float epsilon) { return x == y || std::fabs(x - y) < epsilon; }
};

struct QelDoubleExtend {
    static bool NearlyEqual(double x, double y, double epsilon) { return x == y || std::fabs(x - y) < epsilon; }
};
