#pragma once
// A particle effect: an emitter described by data, simulating its particles in world space on
// game time and drawn by the renderer in one batched pass (camera-facing soft discs).
//
// Emission: `count` particles at once when it plays and at the start of every further cycle when
// it loops, plus `rate` a second while it plays. Each leaves a sphere of `shapeRadius` around the
// object inside a cone of `spread` degrees around the object's up, at `startSpeed`, and lives
// `startLifetime` seconds; speed, life and size vary by up to `variation` (a fraction) either way.
// Over its life a particle falls by `gravity` (times 9.81 m/s²), its size goes from `startSize`
// to `endSize` and its colour from `color` to `color` × `endColor`.
// Without loop it stops emitting after `duration` s; live particles run out their lives. Stopping
// it, hiding it or destroying it removes its particles at once.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace eng {

// One live particle, as the effect simulates it and as components may read and move it.
struct Particle {
    Vec3 position{};
    Vec3 velocity{};
    Vec3 angularVelocity{};  // degrees a second (kept for effects that spin; discs do not show it)
    float startLifetime = 1.0f;
    float remainingLifetime = 0.0f;
    float startSize = 0.2f;
    Color startColor{1, 1, 1, 1};
};

class ParticleEffect final : public Component {
public:
    // --- scene data
    float duration = 1.0f;       // seconds of one cycle
    bool loop = false;
    bool playOnEnable = true;    // plays each time the object is shown
    Color color{1, 1, 1, 1};     // start colour of the particles
    Color endColor{1, 1, 1, 0};  // multiplies the start colour at the end of a life (default: fade out)
    int count = 20;              // particles at the start of each cycle
    float rate = 0.0f;           // particles a second while playing
    int maxParticles = 200;      // live at once at most
    float startSize = 0.2f;      // metres across
    float endSize = -1.0f;       // size at the end of a life; below 0: stays startSize
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 2.0f;     // metres a second
    float spread = 30.0f;        // degrees around the object's up; 180 sends them every way
    float shapeRadius = 0.0f;    // metres around the object's position where they appear
    float gravity = 0.0f;        // times 9.81 m/s² downward
    float variation = 0.2f;      // 0..1: random spread of speed, life and size

    void play();
    void stop();
    bool isPlaying() const;
    // Game-time seconds since play (within the cycle when looping); 0 when stopped.
    float elapsed() const;
    int playCount() const { return playCount_; }

    // The live particles, oldest first. Components may change them between frames (positions,
    // velocities, lives); a particle whose remaining life is 0 or less goes at the next update.
    std::span<Particle> particles() { return particles_; }
    std::span<const Particle> particles() const { return particles_; }
    int liveCount() const { return static_cast<int>(particles_.size()); }
    // Size and colour of a particle now, from its age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;
    // Advances the particles by `dt` seconds and emits what is due (the frame does this).
    void simulate(float dt);
    // Every enabled effect of `world` that has live particles (the renderer).
    static void forEachLive(const World& world, const std::function<void(const ParticleEffect&)>& fn);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void emit(int n);
    float random01();

    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
    long cyclesEmitted_ = 0;  // bursts given so far in this play
    float rateCarry_ = 0;     // fraction of a particle owed by the rate
    std::uint32_t seed_ = 0;
    std::vector<Particle> particles_;
    static inline std::vector<Handle<ParticleEffect>> enabled_;
    static inline std::uint32_t nextSeed_ = 1;
};

}  // namespace eng
