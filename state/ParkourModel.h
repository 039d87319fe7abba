#pragma once
// The runner's process-wide state: saved map progress, the runner's tuning values and the flags its
// components share during a run.
#include "foundation/singleton_base.h"
#include "platform/math/math.h"

// The kind of end road in force.
enum class EndRoadMode : int { CLIMB = 0, SPRINT = 1 };

// The legs' command: hold them, close them, spread them.
enum class PlayerState : int { NONE = 0, UP = 1, DOWN = 2 };

class ParkourModel : public SingletonBase<ParkourModel> {
    friend class SingletonBase<ParkourModel>;

public:
    // --- Saved map progress; each setter writes its key at once ---------------------------------

    int curMapId() const { return _curMapId; }  // the map to play next, 1-based
    void setCurMapId(int value);
    int showMapId() const { return _showMapId; }  // the level number shown; never wraps
    void setShowMapId(int value);
    int cycleCnt() const { return _cycleCnt; }  // times the map list was played through
    void setCycleCnt(int value);

    // Map 1, level at least the map, cycle 0 when nothing is saved.
    void LoadData();

    // --- Tuning ---------------------------------------------------------------------------------

    // The developer panel may change these three for the rest of the run.
    float MOVE_SPEED = 5;
    const float END_ROAD_MOVE_SPEED = 5;
    const float END_ROAD_MOVE_ACC = 1;
    const float CAMERA_ORIGIN_VIEW = 40;
    const float CAMERA_ORIGIN_VIEW_MAX = 52;
    const float COLLISION_RATE = 0.95f;
    float SLIDE_FILT_VALUE = 0.001f;  // fraction of the screen width a swipe must exceed
    const float CUBE_WALL_HIGH_DEC = 0.002f;
    const float WATER_HIGH_DEC = 0.25f;
    const float END_ROAD_SPRINT_ONE_ROAD_LENGTH = 10;
    const int END_ROAD_SPRINT_INIT_PACKAGE = 10;
    const int END_ROAD_SPRINT_ADD_PACKAGE = 1;
    const int END_ROAD_SPRINT_FINAL_BOX_PACKAGE = 1;
    const int END_ROAD_SPRINT_IDLE_UNLOCK_PACKAGE = 3;
    const int END_ROAD_ADD_OBSTACLE_DISTANCE = 2;
    const int cycleMapStart = 3;  // where play resumes after the last map
    const float POINTER_ROLL_TIME = 2;
    const eng::Vec2 BODY_RANGE{0.9f, 1.9f};  // body height, legs spread .. closed
    const eng::Vec2 LEG_RANGE{0.26f, 1.75f};  // legs' sideways range, closed .. spread
    const float LEG_CUBE_HIGH = 0.5f;
    float LEG_CLOSE_SPEED = 5.5f;
    const int LEG_MAX_DIFF_CUBE = 4;
    const eng::Vec2 FORMAT_CUBE_TWEEN_TIME{0.1f, 0.35f};  // shortest, longest

    // --- Run state (not saved) --------------------------------------------------------------------

    bool gameStart = false;
    float gameStartTime = 0;
    bool onEndRoad = false;
    EndRoadMode endRoadMode = EndRoadMode::CLIMB;
    bool inRollback = false;
    bool inSafeArea = false;
    PlayerState playerState = PlayerState::UP;

private:
    ParkourModel() = default;

    int _curMapId = 1;
    int _showMapId = 1;
    int _cycleCnt = 0;
};
