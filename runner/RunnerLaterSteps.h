#pragma once
// Calls from the runner into pieces of the game that are not built yet: the runner's windows, the
// game analytics and the world-space UI. Each is one named place that answers neutrally ("not
// available", nothing done) until its piece lands; the callers stay as they are. Append new
// entries; keep existing ones.
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "runner/ParkourEndRoadMsgProbe.h"
#include "platform/gui/package.h"
#include "services/AnalysticsUtil.h"
#include "state/MartRecords.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace eng {
class Transform;
}

namespace RunnerLaterSteps {

// --- Windows ----------------------------------------------------------------------------------

// Opens the level window GAME_PLAY (by id: the window classes live above the runner).
inline void OpenGamePlayWindow() { WindowManager::Open(WindowId::GAME_PLAY); }

// Opens the tap-to-start window GAME_TAP_START, whose first touch starts the run
// (ParkourManager::TapToStart). Answers whether a window with its frame now waits for that touch;
// otherwise (kind not registered, package not loaded, the last one still closing) the manager takes
// the first touch or slide itself and calls the same start.
inline bool OpenTapStartWindow() {
    WindowManager::Open(WindowId::GAME_TAP_START);
    WindowExtend* w = WindowManager::GetWindow(WindowId::GAME_TAP_START);
    return w && w->contentPane() && !WindowManager::IsClosing(WindowId::GAME_TAP_START);
}

// Opens the result window FINISH with (shown map number, won, rewards). Answers whether it opened
// with its frame. Without the "Main" package (or the kind unregistered) it is not available: the
// manager then leaves for the supermarket at once, as the window's continue button would (the run's
// boxes are already on the truck).
inline bool OpenFinishWindow(int showMapId, bool win, const std::vector<MartItemInfo>& rewards) {
    if (!eng::gui::Packages::byName("Main")) return false;
    WindowManager::Open(WindowId::FINISH, showMapId, win, rewards);
    WindowExtend* w = WindowManager::GetWindow(WindowId::FINISH);
    return w && w->contentPane() && !WindowManager::IsClosing(WindowId::FINISH);
}

// --- Analytics --------------------------------------------------------------------------------

// The "game_start" event.
inline void CollectGameStart(int mode, int stage, int mapId) { AnalysticsUtil::CollectGameStart(mode, stage, mapId); }

// The "game_end" event.
inline void CollectGameEnd(int mode, int stage, int mapId, int duration, int leftCnt, int rightCnt,
                           const std::string& deadPos, int winNum, int goodsNum, int leaveFrom) {
    AnalysticsUtil::CollectGameEnd(mode, stage, mapId, duration, leftCnt, rightCnt, deadPos, winNum, goodsNum, leaveFrom);
}

// --- World-space UI ---------------------------------------------------------------------------

// The world-space UI stage checks its root (QelWorldUIStageBase.ValidateRoot). Filled by the
// world-space UI.
inline void ValidateWorldUIRoot() {}

// A sprint segment's probe shows its box number (UIParkourEndRoadMsgFrame's comMsg.txtMsg); the
// manager also keeps the texts (ParkourManager::endRoadMsgs).
inline void SetEndRoadMsgText(eng::Transform& probe, const std::string& text) {
    if (auto* sign = probe.gameObject().getComponent<ParkourEndRoadMsgProbe>()) sign->SetText(text);
}

}  // namespace RunnerLaterSteps
