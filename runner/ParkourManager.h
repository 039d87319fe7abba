#pragma once
// Drives the runner scene "StanckGame": opens the level window, builds the current map from its
// template, places a fresh player on it, points the camera rig at the player and widens the view as
// the stacks grow, prepares the sprint end road (box numbers and walls), starts the run on the
// tap-to-start touch, revives the player 2 s after a leg runs out of cubes before the end road, and
// finishes the run: advances the map progress, turns the distance reached on the sprint road into
// boxes on the supermarket's truck, reports the run and goes back to the supermarket (through the
// result window from the second run on). A run is never lost.
//
// Scene data fields: "cameraFollow" (ref to the camera rig, which also carries the camera).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "runner/RunnerEnums.h"
#include "state/MartRecords.h"

class FollowPlayer;
namespace eng {
class Camera;
class GameObject;
class Transform;
}  // namespace eng

// Where a run stands, for the summary and tests.
enum class RunState { NONE, BUILT, RUNNING, DYING, END_ROAD, FINISHED };
const char* RunStateName(RunState state);

class ParkourManager : public eng::Component {
public:
    static ParkourManager* inst() { return inst_.get(); }

    eng::Handle<FollowPlayer> cameraFollow;
    float cameraViewSmoothVelocity = 0;
    std::vector<int> lstDeadPos;
    int leftCubeBeforeEndRoad = 0, rightCubeBeforeEndRoad = 0;
    // Handles: a destroyed map reads as none.
    eng::Handle<eng::GameObject> map;
    eng::Handle<eng::GameObject> mapDeadCubes;
    // The sprint segments' box labels ("+10", ...), in segment order, as the probes were given them.
    std::vector<std::string> endRoadMsgs;
    // The boxes of the last finish, as loaded onto the truck.
    std::vector<MartItemInfo> lastRewards;

    // The tap-to-start touch: the run begins.
    void OnGameStart();
    void OnEnterEndRoad();
    void OnGameFinish(bool win, FailType failType, int leftCnt, int rightCnt, float delayShowFinish);
    void OnPlayerRollback();
    // Builds map `mapId` with a fresh player; nothing (logged) when the map does not exist.
    void GameInit(int mapId);
    int GetCurRoadIdx() const;

    // What the tap-to-start window does on its touch: the start, its time and the event.
    void TapToStart();
    // The tap-to-start window could not open; the first touch or slide starts the run.
    bool WaitingForFirstTouch() const { return _waitFirstTouch; }

    bool InitMap(int mapId);
    EndRoadMode GetMapEndRoadMode() const;
    void GenerateEndRoadNumber();
    void GenerateEndRoadRandomWall();
    std::vector<eng::Transform*> GetRoadsWithoutStart() const;
    eng::Transform* GetEndRoad() const;
    eng::Transform* GetSprintRoad() const;
    int GetSprintEndRoadIdx() const;
    static int GetMartBoxCnt(int totalRoad, int roadIdx);
    std::vector<MartItemInfo> CalcIdleRewardInfo();
    void ClearDeadCubes();
    void UpdateCameraView();
    // The revive step: clears the course up to the next gate or pickup group and revives the player.
    void Revive();

    int MapCount() const;
    int BuiltMapId() const { return _builtMapId; }
    RunState State() const;
    eng::Camera* Camera() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void ShowFinish(int shownMapId, bool win, std::vector<MartItemInfo> rewards);
    static inline eng::Handle<ParkourManager> inst_;
    int _builtMapId = 0;
    bool _finished = false;
    bool _waitFirstTouch = false;
};
