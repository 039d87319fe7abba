/*
 * Emits, moves and retires particles, and keeps a shared list of enabled effects for drawing.
 * Enabling registers the effect and may call play, which gives the first burst; each update then
 * runs simulate, which ages and moves the particles, drops the dead and emits what is due. Whether
 * it still plays and which cycle it is in come from the world clock, while motion and the steady
 * rate use the time step. Disabling clears the particles and takes the effect off the list.
 */
#include "platform/particles/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace eng {

namespace {
constexpr float kGravity = 9.81f;
// Stands in for NaN or infinite settings before they reach std::clamp or std::max, which can let a
// NaN through.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void ParticleEffect::onEnable() {
    enabled_.push_back(Handle<ParticleEffect>(this));
    if (playOnEnable) play();
}

void ParticleEffect::onDisable() {
    stop();
    std::erase_if(enabled_, [this](const Handle<ParticleEffect>& h) { return !h || h.get() == this; });
}

// Playing again restarts the clock and adds a burst to the particles still alive, as nothing is
// cleared here.
void ParticleEffect::play() {
    playing_ = true;
    startedAt_ = world().time().time;
    ++playCount_;
    // Xorshift never leaves zero, so the | 1u guarantees a usable seed. It is chosen once for each
    // effect, and later plays continue its sequence.
    if (seed_ == 0) seed_ = nextSeed_++ * 2654435761u | 1u;
    // The burst below counts as cycle 0, so simulate does not give it again.
    cyclesEmitted_ = 1;
    rateCarry_ = 0;
    emit(count);
}

void ParticleEffect::stop() {
    playing_ = false;
    particles_.clear();
}

// Worked out from the clock rather than counted per frame, so it holds however the frames fall.
bool ParticleEffect::isPlaying() const {
    // playing_ stays true after a one-shot effect outlasts its duration; the clock test below is
    // what ends it.
    if (!playing_) return false;
    return loop || world().time().time - startedAt_ < duration;
}

float ParticleEffect::elapsed() const {
    if (!isPlaying()) return 0.0f;
    float t = static_cast<float>(world().time().time - startedAt_);
    return loop && duration > 0 ? std::fmod(t, duration) : t;
}

float ParticleEffect::random01() {
    // xorshift: cheap, and the same sequence every run for the same effects.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result is in [0, 1) and never rounds
    // up to 1.
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void ParticleEffect::emit(int n) {
    // Emission is cut to the free room: with maxParticles 200 and 190 alive, a burst of 20 adds
    // 10. The room can be negative if the limit was lowered, and then nothing is emitted.
    int room = std::clamp(maxParticles, 0, 100000) - liveCount();
    n = std::min(n, room);
    if (n <= 0) return;
    const Transform& t = transform();
    Vec3 origin = t.position();
    Vec3 up = t.up(), right = t.right(), fwd = t.forward();
    float var = std::clamp(finiteOr(variation, 0), 0.0f, 1.0f);
    float cone = std::clamp(finiteOr(spread, 0), 0.0f, 180.0f) * kDeg2Rad;
    float life = std::max(finiteOr(startLifetime, 0), 0.0f);
    if (life <= 0) return;
    for (int i = 0; i < n; ++i) {
        // A factor around 1, drawn anew at each call: with var 0.2 it lies in [0.8, 1.2), so
        // speed, life and size vary independently.
        auto vary = [&] { return 1.0f + var * (random01() * 2.0f - 1.0f); };
        // A direction in the cone: uniform over the cap's area.
        float cosT = 1.0f - random01() * (1.0f - std::cos(cone));
        float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        float phi = random01() * 2.0f * kPi;
        Vec3 dir = up * cosT + (right * std::cos(phi) + fwd * std::sin(phi)) * sinT;
        Particle p;
        p.position = origin;
        if (shapeRadius > 0) {
            Vec3 r{random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1};
            p.position += r * finiteOr(shapeRadius, 0);
        }
        p.velocity = dir * (finiteOr(startSpeed, 0) * vary());
        p.startLifetime = life * vary();
        p.remainingLifetime = p.startLifetime;
        p.startSize = std::max(0.0f, finiteOr(startSize, 0) * vary());
        p.startColor = color;
        particles_.push_back(p);
    }
}

void ParticleEffect::simulate(float dt) {
    // Written as a negated test so that a NaN step also becomes 0.
    if (!(dt > 0)) dt = 0;
    float fall = finiteOr(gravity, 0) * kGravity * dt;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so the dead free their room for new particles, which first
    // move in the next call. A NaN life is removed too.
    std::erase_if(particles_, [](const Particle& p) { return !(p.remainingLifetime > 0); });
    if (!isPlaying()) return;
    if (loop && duration > 0) {
        // With duration 2 and 7 seconds since play, cycle is 3: one burst is given, cyclesEmitted_
        // becomes 4, and the next is due at 8 seconds.
        auto cycle = static_cast<long>((world().time().time - startedAt_) / duration);
        // However long the frame, one burst: a stalled frame should not flood the screen.
        if (cycle >= cyclesEmitted_) {
            cyclesEmitted_ = cycle + 1;
            emit(count);
        }
    }
    // Carries the fraction over between steps: a rate of 25 over 0.1 s gives 2.5, so 2 are emitted
    // and 0.5 is kept. Particles refused for lack of room are not owed later.
    rateCarry_ += std::max(finiteOr(rate, 0), 0.0f) * dt;
    if (rateCarry_ >= 1.0f) {
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        emit(n);
    }
}

void ParticleEffect::onUpdate() {
    if (playing_ || !particles_.empty()) simulate(world().time().deltaTime);
}

float ParticleEffect::sizeOf(const Particle& p) const {
    float age = p.startLifetime > 0 ? clamp01(1.0f - p.remainingLifetime / p.startLifetime) : 1.0f;
    // The end size keeps the particle's own variation: with startSize 0.2, a particle born at 0.24
    // heads for endSize * 1.2.
    float end = endSize < 0 ? p.startSize : endSize * (startSize > 0 ? p.startSize / startSize : 1.0f);
    return p.startSize + (end - p.startSize) * age;
}

Color ParticleEffect::colorOf(const Particle& p) const {
    float age = p.startLifetime > 0 ? clamp01(1.0f - p.remainingLifetime / p.startLifetime) : 1.0f;
    // Fades the multiplier from 1 to tint: 0.8 with tint 0.5 at half age is 0.8 * 0.75 = 0.6.
    auto mix = [age](float a, float tint) { return a * (1.0f + (tint - 1.0f) * age); };
    return {mix(p.startColor.r, endColor.r), mix(p.startColor.g, endColor.g), mix(p.startColor.b, endColor.b),
            mix(p.startColor.a, endColor.a)};
}

void ParticleEffect::forEachLive(const World& world, const std::function<void(const ParticleEffect&)>& fn) {
    std::erase_if(enabled_, [](const Handle<ParticleEffect>& h) { return !h; });
    // fn must not enable or disable effects, since that changes the list being walked.
    for (const auto& h : enabled_) {
        const ParticleEffect* e = h.get();
        if (e && &e->world() == &world && !e->particles_.empty() && !e->isBeingDestroyed() &&
            !e->gameObject().isBeingDestroyed())
            fn(*e);
    }
}

}  // namespace eng
