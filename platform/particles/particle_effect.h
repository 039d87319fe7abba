#pragma once
// A particle effect. Nothing is drawn yet: it keeps its play state and the settings a renderer
// will need. Without loop it stops by itself once `duration` seconds of game time have passed.
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace eng {

class ParticleEffect final : public Component {
public:
    // --- scene data
    float duration = 1.0f;       // seconds of one cycle
    bool loop = false;
    bool playOnEnable = true;    // plays each time the object is shown
    Color color{1, 1, 1, 1};     // start colour of the particles
    int count = 20;              // particles per cycle
    float startSize = 0.2f;
    float startLifetime = 1.0f;  // seconds

    void play();
    void stop();
    bool isPlaying() const;
    // Game-time seconds since play (within the cycle when looping); 0 when stopped.
    float elapsed() const;
    int playCount() const { return playCount_; }

    void onEnable() override;
    void onDisable() override { stop(); }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
};

}  // namespace eng
