#include "foundation/particle_end_pos_fixer.h"

#include <cmath>

#include "platform/core/world.h"

void ParticleEndPosFixer::onCreate() {
    _tgtPs = eng::Handle<eng::ParticleEffect>(getComponent<eng::ParticleEffect>());
    if (eng::ParticleEffect* ps = _tgtPs.get()) _arrParticle.resize(static_cast<size_t>(std::max(0, ps->count)));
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
    // Our particle effect does not simulate single particles yet: nothing is live to read or write
    // back, so the blend has nothing to move until it does.
    return 0;
}

void ParticleEndPosFixer::onFixedStep() {
    eng::ParticleEffect* ps = _tgtPs.get();
    if (!ps || !ps->isPlaying()) return;
    _cntCurParticles = ReadLiveParticles();
    if (_cntCurParticles <= 0) return;
    Blend(std::span<Particle>(_arrParticle.data(), static_cast<size_t>(_cntCurParticles)), EndPoint(), timeDelay, ani,
          world().time().fixedDeltaTime);
}
