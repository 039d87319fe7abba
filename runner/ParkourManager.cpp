/*
 * Takes one run from building the map to handing out its reward. A short timer after start calls
 * GameInit, which builds the map through InitMap and then puts a new player on it; the run itself
 * begins in TapToStart. A rollback schedules Revive, and OnGameFinish advances the progress, loads
 * the reward and leaves the scene. The flags and map numbers live in the shared ParkourModel,
 * while the map handle is what the road lookups start from, so it must be set before any of them
 * is used.
 */
#include "runner/ParkourManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/follow_player.h"
#include "foundation/msg_type.h"
#include "foundation/qel_transform_ext.h"
#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "runner/Gate.h"
#include "runner/PlayerControl.h"
#include "runner/ResourceDefine.h"
#include "runner/ResourcePool.h"
#include "runner/RunnerLaterSteps.h"
#include "runner/VoyagerBase.h"
#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"
#include "state/SceneName.h"

namespace {
// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The map to resume at after the last one, within the maps there are.
int CycleStart(int mapCount) { return std::clamp(ParkourModel::inst().cycleMapStart, 1, std::max(mapCount, 1)); }

// First object in depth-first order (the road itself first) named with the prefix, active, and
// farther from its parent's origin than `reach` (squared).
eng::Transform* FirstAhead(eng::Transform& road, const char* prefix, float reach) {
    return QelTransformExt::Walk2Find(road, [&](eng::Transform& t) {
        return StartsWith(t.gameObject().name(), prefix) && t.gameObject().activeInHierarchy() &&
               t.localPosition().sqrLength() > reach;
    });
}

// A group without a Gate counts as not passed, so Revive can still pick it as its anchor.
bool FirstGatePassed(eng::Transform& group) {
    Gate* g = group.gameObject().getComponentInChildren<Gate>(true);
    return g && g->passed;
}
}  // namespace

const char* RunStateName(RunState state) {
    switch (state) {
        case RunState::NONE: return "none";
        case RunState::BUILT: return "built";
        case RunState::RUNNING: return "running";
        case RunState::DYING: return "dying";
        case RunState::END_ROAD: return "endRoad";
        case RunState::FINISHED: return "finished";
    }
    return "none";
}

// The instance is set at creation, so inst() already answers before onStart has run.
void ParkourManager::onCreate() {
    inst_ = eng::Handle<ParkourManager>(this);
    lstDeadPos.clear();
}

void ParkourManager::onStart() {
    RunnerLaterSteps::ValidateWorldUIRoot();
    RunnerLaterSteps::OpenGamePlayWindow();
    // No owner, as the first build must happen whatever owns timers; guarded so it never runs on a
    // manager that is gone.
    TimeManager::Add(0.1f, calleeVoid::guarded(this, [this] {
                         ParkourModel& model = ParkourModel::inst();
                         const int n = MapCount();
                         if (n == 0) {
                             eng::Log::error("@ParkourManager the resource pool lists no maps; nothing to play");
                         } else if (model.curMapId() > n || model.curMapId() < 1) {
                             // An id below 1 becomes map 1, while one past the end goes to the
                             // cycle start: with 10 maps and cycleMapStart 4, a saved 12 plays as
                             // map 4.
                             const int fixed = model.curMapId() < 1 ? 1 : CycleStart(n);
                             eng::Log::warning("@ParkourManager saved map " + std::to_string(model.curMapId()) + " of " +
                                               std::to_string(n) + " plays as map " + std::to_string(fixed));
                             model.setCurMapId(fixed);
                         }
                         if (n > 0) GameInit(model.curMapId());
                         // Sent even when no map could be played, so whoever waits for the message
                         // is not held up by an empty pool.
                         MsgType::LOBBY_MAIN_OPEN();
                     }),
                     false);
}

void ParkourManager::onUpdate() {
    UpdateCameraView();
    // Input is polled only while the tap-to-start window could not open; otherwise something else
    // has to call TapToStart.
    if (!_waitFirstTouch) return;
    eng::InputSystem* input = world().system<eng::InputSystem>();
    if (input && (input->pointerPressed() || input->keyDown(eng::Key::Left) || input->keyDown(eng::Key::Right))) TapToStart();
}

void ParkourManager::onDestroy() {
    MsgType::CLOSE_ALL_WINDOW();
    // This removes the timers registered with this target, such as the pending revive. The
    // first-build and delayed-finish timers carry no target and depend on their guard instead.
    TimeManager::Remove(TimerTarget(this));
    // Another manager may already have registered itself in onCreate; the handle is cleared only
    // if it still points to this one.
    if (inst_.get() == this) inst_.reset();
}

int ParkourManager::MapCount() const {
    ResourcePool* pool = ResourcePool::inst();
    return pool ? static_cast<int>(pool->lstMap.size()) : 0;
}

eng::Camera* ParkourManager::Camera() const {
    FollowPlayer* rig = cameraFollow.get();
    return rig ? rig->gameObject().getComponentInChildren<eng::Camera>(true) : nullptr;
}

// Replaces map and player together. The run's records are reset and the old player is destroyed
// even when the build fails, so a bad map id leaves an empty stage rather than a mix of old and
// new.
void ParkourManager::GameInit(int mapId) {
    const bool built = InitMap(mapId);
    lstDeadPos.clear();
    leftCubeBeforeEndRoad = rightCubeBeforeEndRoad = 0;
    lastRewards.clear();
    _finished = false;
    _waitFirstTouch = false;
    FollowPlayer* rig = cameraFollow.get();
    if (PlayerControl* old = PlayerControl::inst()) {
        // The rig lets go of its target before the player holding it is destroyed.
        if (rig) rig->SetTarget(nullptr);
        world().destroy(&old->gameObject());
        PlayerControl::SetInst(nullptr);
    }
    // Without a map there is nothing to stand on: no player, no run.
    if (!built) return;
    ResourcePool* pool = ResourcePool::inst();
    eng::GameObject* go = pool && !pool->player.empty() ? world().instantiate(pool->player) : nullptr;
    PlayerControl* player = go ? go->getComponent<PlayerControl>() : nullptr;
    if (!player) {
        eng::Log::error("@ParkourManager the player template has no PlayerControl; no run");
        if (go) world().destroy(go);
        return;
    }
    const ParkourModel& model = ParkourModel::inst();
    if (rig) {
        rig->SetTarget(player->playerHolder.get());
        rig->rotateWithTarget = true;
        rig->SetCustomAdditionalRotation(eng::Quat::identity());
    }
    if (eng::Camera* cam = Camera()) cam->fieldOfView = model.CAMERA_ORIGIN_VIEW;
    // The smoothing speed belongs to the previous view; kept, it would push the freshly reset
    // field of view away from its start value.
    cameraViewSmoothVelocity = 0;
    // The player becomes the shared instance before OnMapInit and GAME_START, so code reached from
    // either of them finds the new one.
    PlayerControl::SetInst(player);
    player->OnMapInit();
    MsgType::GAME_START();
    // Without the window nobody would report the touch, so onUpdate takes over the waiting.
    if (!RunnerLaterSteps::OpenTapStartWindow()) _waitFirstTouch = true;
}

// The old map and the state tied to it go before the id is checked. On failure there is therefore
// no map, BuiltMapId() is 0 and State() can no longer report a built course from the earlier map.
bool ParkourManager::InitMap(int mapId) {
    if (eng::GameObject* old = map.get()) world().destroy(old);
    map.reset();
    mapDeadCubes.reset();
    endRoadMsgs.clear();
    _builtMapId = 0;
    ParkourModel& model = ParkourModel::inst();
    model.gameStart = false;
    model.onEndRoad = false;
    ResourcePool* pool = ResourcePool::inst();
    if (!pool || mapId < 1 || mapId > MapCount()) {
        eng::Log::warning("未定义的地图id " + std::to_string(mapId));
        return false;
    }
    // Map ids count from 1 and the list from 0, so map 1 is lstMap[0].
    eng::GameObject* m = world().instantiate(pool->lstMap[static_cast<std::size_t>(mapId - 1)]);
    if (!m) {
        eng::Log::error("@ParkourManager map " + std::to_string(mapId) + " could not be made");
        return false;
    }
    m->setName("Maps");
    m->transform().setPosition({0, 0, 0});
    map = eng::Handle<eng::GameObject>(m);
    eng::GameObject* dead = world().createObject("DeadCubes", &m->transform());
    dead->transform().setPosition({0, 0, 0});
    mapDeadCubes = eng::Handle<eng::GameObject>(dead);
    _builtMapId = mapId;
    // Both generators find the segments through the map handle, so they have to run after it is
    // set.
    if (GetMapEndRoadMode() == EndRoadMode::SPRINT) {
        GenerateEndRoadNumber();
        GenerateEndRoadRandomWall();
    }
    return true;
}

// An active climb road wins over a sprint road. SPRINT is also the answer when neither exists, so
// callers must still check GetSprintRoad() for null, as the generators do.
EndRoadMode ParkourManager::GetMapEndRoadMode() const {
    eng::GameObject* m = map.get();
    if (!m) return EndRoadMode::CLIMB;
    eng::Transform* climb = m->transform().find("Roads/EndRoad");
    if (climb && climb->gameObject().activeSelf()) return EndRoadMode::CLIMB;
    return EndRoadMode::SPRINT;
}

eng::Transform* ParkourManager::GetSprintRoad() const {
    eng::GameObject* m = map.get();
    eng::Transform* sprint = m ? m->transform().find("Roads/EndRoad_Sprint") : nullptr;
    return sprint && sprint->gameObject().activeSelf() ? sprint : nullptr;
}

eng::Transform* ParkourManager::GetEndRoad() const {
    eng::GameObject* m = map.get();
    if (!m) return nullptr;
    eng::Transform* climb = m->transform().find("Roads/EndRoad");
    if (climb && climb->gameObject().activeSelf()) return climb;
    return GetSprintRoad();
}

// The order matters: matching roads in child order, then the active end road. Revive indexes this
// list with GetCurRoadIdx, so the roads have to line up with the route's clips.
std::vector<eng::Transform*> ParkourManager::GetRoadsWithoutStart() const {
    std::vector<eng::Transform*> out;
    eng::GameObject* m = map.get();
    eng::Transform* roads = m ? m->transform().find(ResourceDefine::MAP_ROADS) : nullptr;
    if (!roads) return out;
    for (eng::Transform* c : roads->children())
        if (StartsWith(c->gameObject().name(), ResourceDefine::MAP_ROAD_PREFIX)) out.push_back(c);
    if (eng::Transform* end = GetEndRoad()) out.push_back(end);
    return out;
}

void ParkourManager::GenerateEndRoadNumber() {
    eng::Transform* sprint = GetSprintRoad();
    eng::Transform* segs = sprint ? sprint->find("Roads") : nullptr;
    if (!segs) return;
    const int n = segs->childCount();
    for (int i = 0; i < n; ++i) {
        // Here i stays below n, so the label is the plain per-segment amount: with a start of 10
        // and a step of 5, three segments read +10, +15 and +20. It comes from the same function
        // as the reward, which keeps sign and payout in step.
        const std::string text = "+" + std::to_string(GetMartBoxCnt(n, i));
        endRoadMsgs.push_back(text);
        segs->child(i)->visit([&](eng::Transform& t) {
            if (t.gameObject().name() == ResourceDefine::END_ROAD_MSG_PROBE) RunnerLaterSteps::SetEndRoadMsgText(t, text);
        });
    }
}

void ParkourManager::GenerateEndRoadRandomWall() {
    ResourcePool* pool = ResourcePool::inst();
    eng::Transform* sprint = GetSprintRoad();
    eng::Transform* segs = sprint ? sprint->find("Roads") : nullptr;
    if (!pool || pool->lstEndRoadWall.empty() || !segs) return;
    const ParkourModel& model = ParkourModel::inst();
    const int count = static_cast<int>(pool->lstEndRoadWall.size());
    // Together these stop the same wall from being picked three times in a row.
    int prev = -1, run = 0;
    for (int i = 0; i < segs->childCount(); ++i) {
        int w = eng::Random::shared().range(0, count);
        if (w != prev) {
            run = 1;
        } else if (++run >= 3) {
            // With four walls, the picks 2, 2, 2 become 2, 2, 3: the third raises run to 3, so the
            // next wall is used and counting restarts. With a single wall the modulo gives 0 again
            // and it simply repeats.
            w = (prev + 1) % count;
            run = 1;
        }
        // Stacks grow along the road: with a distance of 10, segments 0 to 9 get one wall, 10 to
        // 19 get two, and so on. A distance of zero or less means one wall and avoids the
        // division.
        int copies = model.END_ROAD_ADD_OBSTACLE_DISTANCE > 0 ? i / model.END_ROAD_ADD_OBSTACLE_DISTANCE + 1 : 1;
        if (copies <= 0) copies = 1;
        for (int k = 0; k < copies; ++k) {
            eng::GameObject* wall = world().instantiate(pool->lstEndRoadWall[static_cast<std::size_t>(w)], segs->child(i));
            // A failed copy ends only this segment's stack; the next segment still tries.
            if (!wall) break;
            QelTransformExt::ResetLocal(wall->transform());
            // Each copy sits one cube height above the one before, so k = 0 rests at the segment's
            // own level.
            wall->transform().setLocalPosition({0, model.LEG_CUBE_HIGH * static_cast<float>(k), 4.75f});
        }
        prev = w;
    }
}

// Returns -1 without a map or player, and 0 when the player has no route yet. OnPlayerRollback
// records the value as it is, while Revive raises -1 to 0 before indexing.
int ParkourManager::GetCurRoadIdx() const {
    PlayerControl* p = PlayerControl::inst();
    if (!map || !p) return -1;
    VoyagerBase* v = p->Voyager();
    PathRoute* r = v ? v->route.get() : nullptr;
    return r ? r->GetClipIdxByDistance(v->distanceFromBegin) : 0;
}

void ParkourManager::TapToStart() {
    // Cleared first, so that onUpdate does not start the run again on the next touch.
    _waitFirstTouch = false;
    ParkourModel& model = ParkourModel::inst();
    OnGameStart();
    // OnGameFinish subtracts this from the clock to report the run's duration.
    model.gameStartTime = static_cast<float>(world().time().realtimeSinceStartup());
    RunnerLaterSteps::CollectGameStart(1, model.showMapId(), model.curMapId());
}

void ParkourManager::OnGameStart() {
    ParkourModel& model = ParkourModel::inst();
    model.gameStart = true;
    model.inRollback = false;
    model.inSafeArea = false;
    if (PlayerControl* p = PlayerControl::inst()) p->OnGameStart();
}

void ParkourManager::OnEnterEndRoad() {
    PlayerControl* p = PlayerControl::inst();
    if (!p) return;
    // The stack sizes are taken before the player handles the end road, because the final report
    // needs them as they stood on arrival.
    leftCubeBeforeEndRoad = p->GetLeftCubeCnt();
    rightCubeBeforeEndRoad = p->GetRightCubeCnt();
    p->OnEnterEndRoad();
}

// The fail type and the two counts are ignored; the report uses the counts saved by
// OnEnterEndRoad.
void ParkourManager::OnGameFinish(bool win, FailType, int, int, float delayShowFinish) {
    ParkourModel& model = ParkourModel::inst();
    // Both numbers are read before the progress moves on, so the result window and the report name
    // the map just played.
    const int shown = model.showMapId();
    const int played = model.curMapId();
    model.gameStart = false;
    if (PlayerControl* p = PlayerControl::inst()) p->SetSpeed(0);
    if (win) {
        model.setShowMapId(shown + 1);
        const int n = MapCount();
        // The shown number keeps rising while the played map wraps: with 10 maps and cycleMapStart
        // 4, winning map 10 sets the next one to 4 and adds a cycle.
        if (played < n) {
            model.setCurMapId(played + 1);
        } else {
            model.setCurMapId(CycleStart(n));
            model.setCycleCnt(model.cycleCnt() + 1);
        }
    }
    // This depends on where the player stands on the sprint road, so it must run while the map and
    // player still exist.
    std::vector<MartItemInfo> rewards = CalcIdleRewardInfo();
    int goodsNum = 0;
    for (const MartItemInfo& r : rewards) {
        GameTool::AddTruckItemCnt(r.itemId, r.cnt);
        goodsNum += r.cnt;
    }
    MartModel::inst().SaveTruckItemInfo();
    lastRewards = rewards;
    _finished = true;
    // Only the display waits. Progress and truck are already updated, and the captured copies stay
    // right even if the model or lastRewards changes during the delay.
    if (delayShowFinish > 0) {
        TimeManager::Add(delayShowFinish, calleeVoid::guarded(this, [this, shown, win, rewards] { ShowFinish(shown, win, rewards); }), false);
    } else {
        ShowFinish(shown, win, rewards);
    }
    std::string deadPos;
    // The road indices are joined with commas, such as "2,5,5"; a run without deaths gives an
    // empty string.
    for (std::size_t i = 0; i < lstDeadPos.size(); ++i) deadPos += (i ? "," : "") + std::to_string(lstDeadPos[i]);
    const int duration = static_cast<int>(world().time().realtimeSinceStartup() - model.gameStartTime);
    RunnerLaterSteps::CollectGameEnd(1, shown, played, duration, leftCubeBeforeEndRoad, rightCubeBeforeEndRoad, deadPos,
                                     GetSprintEndRoadIdx() + 1, goodsNum, 0);
    if (win) CommonModel::inst().setGameMode(GameMode::IDLE);
}

void ParkourManager::ShowFinish(int shownMapId, bool win, std::vector<MartItemInfo> rewards) {
    // The window is not even tried for shown map 1; for later maps, failing to open it leads
    // straight to the scene change, so the player is not stuck on a finished course.
    if (shownMapId == 1 || !RunnerLaterSteps::OpenFinishWindow(shownMapId, win, rewards))
        GameTool::ChangeScene(SceneName::Mart, IdleLeaveType::NONE);
}

int ParkourManager::GetSprintEndRoadIdx() const {
    eng::Transform* sprint = GetSprintRoad();
    PlayerControl* p = PlayerControl::inst();
    if (!sprint || !p) return 0;
    const float z = sprint->inverseTransformPoint(p->transform().position()).z;
    // With segments 10 long, a local z of 37 gives index 3, and a player before the road gives 0.
    // There is no upper limit: an index past the last segment is how GetMartBoxCnt recognises a
    // completed road.
    const int idx = static_cast<int>(z / ParkourModel::inst().END_ROAD_SPRINT_ONE_ROAD_LENGTH);
    return idx < 0 ? 0 : idx;
}

// Gives the boxes for reaching a segment, counted from 0. With init 10, add 5, fin 50 and four
// segments, index 2 gives 20 and the last, index 3, gives 25. Index 4 is past the end and gives 50
// + 15 + 10 = 75, which is the last segment's amount plus the final box.
int ParkourManager::GetMartBoxCnt(int totalRoad, int roadIdx) {
    const ParkourModel& model = ParkourModel::inst();
    int init = model.END_ROAD_SPRINT_INIT_PACKAGE;
    const int add = model.END_ROAD_SPRINT_ADD_PACKAGE;
    int fin = model.END_ROAD_SPRINT_FINAL_BOX_PACKAGE;
    // A pair counts only when both of its buildings are unlocked.
    static constexpr int kLines[9][2] = {{201, 301}, {202, 302}, {203, 303}, {207, 304}, {208, 305},
                                         {209, 306}, {213, 307}, {215, 308}, {217, 309}};
    MartModel& mart = MartModel::inst();
    int lines = 0;
    for (auto& l : kLines)
        if (mart.HasBuildingUnlock(l[0]) && mart.HasBuildingUnlock(l[1])) ++lines;
    if (lines >= 2) {
        // The first complete pair adds nothing: three pairs with a package of 5 give 10. The bonus
        // raises both init and fin, so finishing the whole road collects it twice.
        const int bonus = model.END_ROAD_SPRINT_IDLE_UNLOCK_PACKAGE * (lines - 1);
        init += bonus;
        fin += bonus;
    }
    if (roadIdx < totalRoad) return init + roadIdx * add;
    return fin + add * (totalRoad - 1) + init;
}

std::vector<MartItemInfo> ParkourManager::CalcIdleRewardInfo() {
    eng::Transform* sprint = GetSprintRoad();
    eng::Transform* segs = sprint ? sprint->find("Roads") : nullptr;
    // Without a sprint road there is no reward, and the stored box count keeps its earlier value.
    if (!map || !sprint) return {};
    const int cnt = GetMartBoxCnt(segs ? segs->childCount() : 0, GetSprintEndRoadIdx());
    eng::Prefs::instance().setInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT, cnt);
    return GameTool::RandomUnlockedMartItems(cnt);
}

void ParkourManager::ClearDeadCubes() {
    if (eng::GameObject* dead = mapDeadCubes.get()) QelTransformExt::DestroyChildrens(dead->transform());
}

void ParkourManager::UpdateCameraView() {
    PlayerControl* p = PlayerControl::inst();
    if (!p) return;
    const ParkourModel& model = ParkourModel::inst();
    const int m = p->GetMinCubeCnt();
    float target = model.CAMERA_ORIGIN_VIEW, pitch = 0;
    if (m >= 3) {
        // The smaller stack sets the view: a minimum of 7 cubes widens it by 2 and tilts it by 7
        // degrees. The widening ends at CAMERA_ORIGIN_VIEW_MAX and the tilt at 10 degrees.
        target = model.CAMERA_ORIGIN_VIEW + static_cast<float>(m - 3) * 0.5f;
        pitch = static_cast<float>(m - 3) * 1.75f;
    }
    target = std::min(target, model.CAMERA_ORIGIN_VIEW_MAX);
    // The velocity is carried from frame to frame in the field; a local variable would restart the
    // easing each time.
    if (eng::Camera* cam = Camera())
        cam->fieldOfView = eng::smoothDamp(cam->fieldOfView, target, cameraViewSmoothVelocity, 1.5f, world().time().deltaTime);
    pitch = std::min(pitch, 10.0f);
    if (pitch > 0)
        if (FollowPlayer* rig = cameraFollow.get()) rig->SetCustomAdditionalRotation(eng::Quat::euler(pitch, 0, 0));
}

void ParkourManager::OnPlayerRollback() {
    ParkourModel& model = ParkourModel::inst();
    model.inRollback = true;
    if (PlayerControl* p = PlayerControl::inst()) p->SetSpeed(0);
    // Recorded now rather than in Revive, so the index is that of the road where the run broke
    // off.
    lstDeadPos.push_back(GetCurRoadIdx());
    // The target lets onDestroy cancel the revive if the scene closes within these two seconds.
    TimeManager::Add(2.0f, calleeVoid::guarded(this, [this] { Revive(); }), false, TimerTarget(this));
}

// Looks for the nearest gate or pickup group ahead as an anchor, hides the obstacles before it and
// only then hands over to the player, so the run resumes on an open course.
void ParkourManager::Revive() {
    ClearDeadCubes();
    PlayerControl* player = PlayerControl::inst();
    const std::vector<eng::Transform*> roads = GetRoadsWithoutStart();
    const int start = std::max(GetCurRoadIdx(), 0);
    const int count = static_cast<int>(roads.size());
    // If no anchor is found, the roads from the current one up to the last are cleared, and the
    // last one is left as it is.
    int anchorRoad = count - 1;
    eng::Transform* anchor = nullptr;
    for (int k = start; k < count; ++k) {
        eng::Transform& road = *roads[static_cast<std::size_t>(k)];
        // On the current road only objects farther from its origin than the player count as ahead.
        // On later roads -1 lets everything through, even an object at the origin, whose squared
        // length is 0.
        const float reach = k == start && player ? road.inverseTransformPoint(player->transform().position()).sqrLength() : -1.0f;
        eng::Transform* door = FirstAhead(road, ResourceDefine::MAP_DOOR_PREFIX, reach);
        // A gate group already used cannot be the anchor; the pickup, or a later road, then
        // decides.
        if (door && FirstGatePassed(*door)) door = nullptr;
        eng::Transform* pickup = FirstAhead(road, ResourceDefine::MAP_HPCUBE_PREFIX, reach);
        if (!door && !pickup) continue;
        // When both exist, the one with the smaller squared local distance is reached first and
        // wins.
        if (door && pickup) anchor = pickup->localPosition().sqrLength() < door->localPosition().sqrLength() ? pickup : door;
        else anchor = door ? door : pickup;
        anchorRoad = k;
        break;
    }
    auto clearable = [](eng::Transform& t) {
        const std::string& n = t.gameObject().name();
        return n == ResourceDefine::MAP_ORIGIN_ROAD_NAME || n == ResourceDefine::MAP_ORIGIN_ROAD_CUBE_NAME ||
               StartsWith(n, ResourceDefine::MAP_WALL_PREFIX) || StartsWith(n, ResourceDefine::MAP_DOOR_PREFIX);
    };
    auto clear = [](eng::Transform& t) {
        const std::string& n = t.gameObject().name();
        // Among the clearable objects the plain road piece is switched on and everything else off,
        // so the player gets ground to run on in place of what was there.
        t.gameObject().setActive(n == ResourceDefine::MAP_ORIGIN_ROAD_NAME);
    };
    // Roads before the anchor's are cleared over their whole length, gates included.
    for (int k = start; k < anchorRoad && k < count; ++k)
        for (eng::Transform* t : QelTransformExt::Walk2FindAll(*roads[static_cast<std::size_t>(k)], clearable, false)) clear(*t);
    if (anchor && anchorRoad >= 0 && anchorRoad < count) {
        // On the anchor's road clearing stops at the anchor: with a limit of 400, a wall 15 away
        // (225) goes and one 25 away (625) stays.
        const float limit = anchor->localPosition().sqrLength();
        for (eng::Transform* t : QelTransformExt::Walk2FindAll(*roads[static_cast<std::size_t>(anchorRoad)], clearable, false)) {
            const std::string& n = t->gameObject().name();
            if (StartsWith(n, ResourceDefine::MAP_DOOR_PREFIX)) {
                // Gates here are hidden by their passed state and not by distance, so an unpassed
                // anchor gate survives although it lies exactly on the limit.
                if (FirstGatePassed(*t)) t->gameObject().setActive(false);
            } else if (t->localPosition().sqrLength() <= limit) {
                clear(*t);
            }
        }
    }
    if (player) player->OnPlayerRollback();
}

// The order of the tests decides. gameStart stays true during a rollback, so inRollback must be
// checked before it, and a finished run outranks both.
RunState ParkourManager::State() const {
    const ParkourModel& model = ParkourModel::inst();
    if (!map) return RunState::NONE;
    if (_finished) return RunState::FINISHED;
    if (model.inRollback) return RunState::DYING;
    if (model.gameStart) return model.onEndRoad ? RunState::END_ROAD : RunState::RUNNING;
    return RunState::BUILT;
}
