#pragma once
// The guide's camera probe: flies the camera rig to a target (and back, with `back`) and then hands
// the rig back to what it followed before, to `cameraFollowOnEnd`, or to the player.
//
// A flight asked for while another is under way keeps the first flight's way back: the rig returns
// to what it followed before the first flight, never to the probe itself. A way back whose object
// has gone falls back to the player. Destroying the probe mid-flight hands the rig back too.
//
// Scene data fields: "speed", "maxDur", "easeMover" (an Ease number), "delay".
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_ref.h"

class FollowPlayer;

class GuideCamProbe : public eng::Component {
public:
    float _speed = 20;
    float _maxDur = 1.5f;
    int _easeMover = static_cast<int>(eng::Ease::InOutQuad);
    float _delay = 0.3f;

    bool hasGuided = true;
    bool back = false;
    bool fromPlayerStart = false;
    eng::Handle<eng::Transform> cameraFollowOnEnd;

    // (x, y, width, height) in screen fractions, y from the top.
    static constexpr float RATIO_4_SCREEN_LIMIT[4] = {0.3f, 0.3f, 0.4f, 0.4f};

    void DoGuide(eng::Vec3 posTarget);
    // The target projects into the central rectangle of the main camera's picture; false without a
    // main camera.
    static bool IsTargetInScreen(eng::World& world, eng::Vec3 posTarget);
    bool flying() const { return _flying; }

    void onDestroy() override;

private:
    void StartFlight();
    void EndFlight();
    FollowPlayer* Rig() const;
    void HandBack(FollowPlayer& rig);

    eng::Vec3 _posTarget{};
    eng::TweenRef _tlMover;
    std::uint32_t _timerId = 0;
    bool _flying = false;
    eng::Handle<eng::Transform> _tfLastPlayerInCam;
};
