#pragma once
// Map-authoring tools, not used while the game runs: a road clip with entrances ("In") and exits
// ("Out") that splices onto the previous clip's exit, and shapes its Bezier path ("Path").
#include <vector>

#include "platform/bezier/bezier.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

class RoadCilp : public eng::Component {
public:
    static constexpr const char* IN = "In";
    static constexpr const char* OUT = "Out";
    static constexpr const char* PATH = "Path";

    std::vector<eng::Handle<eng::Transform>> _lstEntrance, _lstExit;
    eng::Handle<eng::PathCreator> mainPath;
    bool _pathIsInit = false;

    void Init();
    int exitCount() const { return static_cast<int>(_lstExit.size()); }
    // None, logged, beyond the exits.
    eng::Transform* GetExit(int exitIndex) const;
    // Places this clip so that its entrance lies on `target`.
    void Splicing(eng::Transform& target, int entranceIndex);
    static void AlignChild2(eng::Transform& root, eng::Transform& child, eng::Transform& target);
    void InitPath();
    void SetPathCreator();
    void SetPathPointX();
    void SetPathPointY();
    void SetPathPointZ();
    void ResetPath() { _pathIsInit = false; }
};

struct BezierPathExtend {
    // Anchors are every third point; out-of-range anchors change nothing.
    static void SetAchorPoint(eng::BezierPath& path, int anchorIndex, eng::Vec3 value);
};
