#include "foundation/particle_end_pos_fixer.h"

#include <cmath>

#include "platform/core/world.h"

void ParticleEndPosFixer::onCreate() {
    _tgtPs = eng::Handle<eng::ParticleEffect>(getComponent<eng::ParticleEffect>());
    if (eng::ParticleEffect* ps = _tgtPs.get()) _arrParticle.resize(static_cast<size_t>(std::max(0, ps->maxParticles)));
    // The blend works on world positions. Our particle effect keeps its particles in world space
    // already, so there is no simulation space to switch.
}

eng::Vec3 ParticleEndPosFixer::EndPoint() const {
    if (const eng::GameObject* end = objEnd.get()) return end->transform().position();
    return posEnd;
}

void ParticleEndPosFixer::Blend(std::span<Particle> particles, eng::Vec3 end, float timeDelay, const eng::Curve& ani,
                                float fixedStep) {
    constexpr float kFullBlend = 1e-6f;
    for (Particle& p : particles) {
        const float life = p.startLifetime - timeDelay;
        if (life <= 0) continue;  // no life left to spread the pull over
        const float r = p.remainingLifetime;
        const float p0 = 1.0f - (r + fixedStep) / life;
        if (p0 <= 0) continue;
        const float c = ani.evaluate(p0);
        const float d = eng::clamp01(ani.evaluate(1.0f - r / life));
        if (std::fabs(1.0f - c) < kFullBlend) {
            // Last step put it fully on the end point, so its own path can't be recovered: keep it
            // there.
            p.position = end;
        } else {
            const eng::Vec3 free = (p.position - end * c) / (1.0f - c);
            p.position = free + (end - free) * d;
        }
        p.angularVelocity = eng::Vec3::zero();
    }
}

int ParticleEndPosFixer::ReadLiveParticles() {
    eng::ParticleEffect* ps = _tgtPs.get();
    if (!ps) return 0;
    std::span<const eng::Particle> live = ps->particles();
    // The effect's limit may have been raised since creation.
    if (_arrParticle.size() < live.size()) _arrParticle.resize(live.size());
    for (size_t i = 0; i < live.size(); ++i)
        _arrParticle[i] = {live[i].position, live[i].angularVelocity, live[i].startLifetime, live[i].remainingLifetime};
    return static_cast<int>(live.size());
}

void ParticleEndPosFixer::WriteLiveParticles(int n) {
    eng::ParticleEffect* ps = _tgtPs.get();
    if (!ps) return;
    std::span<eng::Particle> live = ps->particles();
    for (size_t i = 0; i < live.size() && i < static_cast<size_t>(n); ++i) {
        live[i].position = _arrParticle[i].position;
        live[i].angularVelocity = _arrParticle[i].angularVelocity;
    }
}

void ParticleEndPosFixer::onFixedStep() {
    eng::ParticleEffect* ps = _tgtPs.get();
    if (!ps || !ps->isPlaying()) return;
    _cntCurParticles = ReadLiveParticles();
    if (_cntCurParticles <= 0) return;
    Blend(std::span<Particle>(_arrParticle.data(), static_cast<size_t>(_cntCurParticles)), EndPoint(), timeDelay, ani,
          world().time().fixedDeltaTime);
    WriteLiveParticles(_cntCurParticles);
}
