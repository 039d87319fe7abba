/*
 * Flies the camera to a point by making the rig follow this object while a tween moves it there.
 * DoGuide starts a delay timer, StartFlight takes over the rig or skips the flight, and EndFlight
 * gives the rig back through HandBack, which onDestroy uses as well. hasGuided is false from the
 * request until the flight ends or is skipped, so a caller can poll it.
 */
#include "mart/GuideCamProbe.h"

#include <algorithm>

#include "foundation/follow_player.h"
#include "foundation/time_manager.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"

namespace {
eng::Transform* playerTransform() {
    MartPlayer* player = MartPlayer::inst();
    return player ? &player->transform() : nullptr;
}
}  // namespace

bool GuideCamProbe::IsTargetInScreen(eng::World& world, eng::Vec3 posTarget) {
    eng::Camera* cam = eng::Camera::main(world);
    if (!cam || cam->pixelWidth() <= 0 || cam->pixelHeight() <= 0) return false;
    const eng::Vec3 p = cam->worldToScreenPoint(posTarget);
    if (p.z < 0) return false;  // behind the camera
    const float fx = p.x / static_cast<float>(cam->pixelWidth());
    const float fy = 1.0f - p.y / static_cast<float>(cam->pixelHeight());
    // With these limits a point at x 960 of 1920 gives fx 0.5 and passes, while x 1400 gives 0.73
    // and fails, because the right edge lies at 0.3 + 0.4. The right and lower edges themselves
    // are outside.
    const float* r = RATIO_4_SCREEN_LIMIT;
    return fx >= r[0] && fx < r[0] + r[2] && fy >= r[1] && fy < r[1] + r[3];
}

FollowPlayer* GuideCamProbe::Rig() const {
    MartSceneManager* scene = MartSceneManager::inst();
    return scene ? scene->cameraFollow.get() : nullptr;
}

void GuideCamProbe::DoGuide(eng::Vec3 posTarget) {
    // The old tween and timer go first, so one timer at most is pending. _flying is left as it is,
    // which tells StartFlight that the rig may still be on the probe.
    _tlMover.kill();
    _posTarget = posTarget;
    hasGuided = false;
    if (_timerId) TimeManager::Remove(_timerId);
    _timerId = TimeManager::Add(_delay, calleeOf(this, &GuideCamProbe::StartFlight), false, TimerTarget(this));
}

void GuideCamProbe::StartFlight() {
    _timerId = 0;
    if (IsTargetInScreen(world(), _posTarget)) {
        // The camera already shows it; a rig left on the probe by a stopped flight goes back.
        if (FollowPlayer* rig = Rig(); rig && _flying) HandBack(*rig);
        hasGuided = true;
        return;
    }
    FollowPlayer* rig = Rig();
    if (!rig) {
        eng::Log::warning("@GuideCamProbe no camera rig in the scene; the flight is skipped");
        hasGuided = true;
        return;
    }
    // During an earlier flight the rig follows the probe: keep that flight's way back.
    if (!_flying || rig->GetTarget() != &transform()) _tfLastPlayerInCam = rig->target;
    eng::Transform* from = fromPlayerStart ? playerTransform() : rig->GetTarget();
    // Starting where the rig's subject stands keeps the picture from jumping at the switch. A rig
    // already on the probe flies on from the probe's present place.
    if (from && from != &transform()) transform().setPositionAndRotation(from->position(), from->rotation());
    rig->SetTarget(&transform());
    _flying = true;

    const float dist = (_posTarget - transform().position()).length();
    // At speed 20 a target 10 units away takes 0.5; one 60 units away would take 3 and is cut to
    // 1.5. A speed of 0 or less uses _maxDur.
    const float dur = std::min(_speed > 0 ? dist / _speed : _maxDur, _maxDur);
    const int ease = std::clamp(_easeMover, 0, static_cast<int>(eng::Ease::OutSine));
    _tlMover = eng::tweenMove(transform(), _posTarget, dur).setEase(static_cast<eng::Ease>(ease));
    // Two yoyo loops are the way out and the way home, so onComplete comes after the return and
    // the whole trip lasts twice dur.
    if (back) _tlMover.setLoops(2, eng::LoopMode::Yoyo);
    _tlMover.onComplete([this] { EndFlight(); });
}

void GuideCamProbe::EndFlight() {
    hasGuided = true;
    _tlMover.kill();
    if (FollowPlayer* rig = Rig()) HandBack(*rig);
    _flying = false;
}

void GuideCamProbe::HandBack(FollowPlayer& rig) {
    // A rig that something else has redirected meanwhile keeps its new target; just the saved way
    // back and the flag are cleared.
    if (rig.GetTarget() == &transform()) {
        eng::Transform* next = cameraFollowOnEnd.get();
        if (!next) next = _tfLastPlayerInCam.get();
        if (!next || next == &transform()) next = playerTransform();
        rig.SetTarget(next);
    }
    _tfLastPlayerInCam.reset();
    _flying = false;
}

void GuideCamProbe::onDestroy() {
    TimeManager::Remove(TimerTarget(this));
    _timerId = 0;
    if (!_flying) return;
    if (FollowPlayer* rig = Rig()) HandBack(*rig);
}
