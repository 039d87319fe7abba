#pragma once
// One leg's stack of cubes: adds at the bottom, removes from the bottom, the top or one by one, lays
// the stack out on the floor under it (at once or with a short drop), shows the count in digits on
// the top cube, and tests the floor each physics step while the player runs: over a hole the bottom
// cube falls away, in water or magma it sinks away, on a raised surface the stack is set down on it.
//
// Children: "LegPos" (the foot point). Cubes are named "Cube_<index>", index 0 on top.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "runner/RunnerEnums.h"

class PlayerCubeControl : public eng::Component {
public:
    static constexpr const char* CUBE_PREFIX = "Cube_";
    static constexpr const char* CUBE_PREFIX_FORMAT = "Cube_{0}";
    // Far above what a course gives; only bad map data reaches it.
    static constexpr int kMaxCubes = 400;

    eng::Handle<eng::Transform> legPos;
    std::vector<eng::Handle<eng::Transform>> lstCube;  // 0 is the top cube
    float floorY = 0;
    float fallDownCubeDistance = 0;
    std::vector<eng::Handle<eng::GameObject>> _lstNumberSpriteRenderer;

    int GetCubeCnt() const { return static_cast<int>(lstCube.size()); }
    void ChangeCubes(int cnt, bool format, bool smoothPos);
    void AddCubes(int cnt, bool smoothPos);
    void RemoveCubes(int cnt, bool format, bool smoothPos);
    void RemoveCube(eng::Transform* cube, bool format);
    void RemoveAllCube();
    void PopbackCube(int cnt);
    void FalldownCubes(int cnt);
    void FormatCube(bool smoothPos);
    void RefreshCubesShowNumber();
    void ConvertAllCubeToDead();
    void ConvertAllCubeToDeadWithForce(float delayDestroy, DirectionType dir, float addForce);
    void AddFallDownDist(float len);
    void UpdateCubeBottomGround();
    void AddCube() { ChangeCubes(1, true, false); }
    void RemoveOneCube() { ChangeCubes(-1, true, false); }
    // Empty, then one cube laid out at once; the floor is tested again from the start.
    void OnMapInit();

    bool IsLeftLeg() const { return gameObject().name() == "CubesL"; }
    PlayerCubeControl* GetOtherLeg() const;
    // The top surface of a cube; 0 when there is no such cube.
    float GetCubeTopSideHigh(int cubeIdx) const;
    float GetLastCubeBottomHigh() const;
    eng::Vec3 GetLegIKPos() const;
    // The layout duration for the stack as it stands.
    float FormatDuration() const;

    void onCreate() override;
    void onFixedStep() override;
    void onDestroy() override;

private:
    eng::Transform* Cube(int i) const { return lstCube[static_cast<std::size_t>(i)].get(); }
    void DestroyCube(eng::Transform* cube);
    void Prune();
};
