#pragma once
// A cube that slides back and forth along one axis between two bounds.
//
// Scene data fields: "dir", "speed", "rangeAxis" (0 x, 1 y, 2 z), "rangeMin", "rangeMax", "back".
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

class MoveCubeLiner : public eng::Component {
public:
    eng::Vec3 dir{1, 0, 0};
    float speed = 0;
    int rangeAxis = 0;
    float rangeMin = -1, rangeMax = 1;
    eng::Vec3 curDir{};
    bool back = false;

    static std::vector<const char*> GetRangeAxis() { return {"x", "y", "z"}; }
    float CurAxisValue(eng::Vec3 v) const { return rangeAxis == 1 ? v.y : rangeAxis == 2 ? v.z : v.x; }

    // One frame's movement by dt.
    void Move(float dt);
    void onUpdate() override;
};

// Gives a renderer its own texture offset and colour through its object's property block, without
// copying the material.
//
// Scene data fields: "offset", "color".
class MaterialPropertyBlockSetting : public eng::Component {
public:
    eng::Vec2 offset{};
    eng::Vec2 _offset{};
    eng::Color color{1, 1, 1, 1};
    eng::Color _color{1, 1, 1, 1};

    // Writes what changed since the last write.
    void Apply();
    void onStart() override;
    void onUpdate() override { Apply(); }
};

// Map-authoring records; the game reads neither.
class CubeWallEditor : public eng::Component {
public:
    std::vector<int> cubeCnts;
};
class HpCubesEditor : public eng::Component {
public:
    int cubeCnts = 0;
};
