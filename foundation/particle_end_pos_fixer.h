#pragma once
// Pulls an effect's particles onto an end point over their lifetime (coins flying into a counter):
// each particle moves as if unaffected and is blended toward the end point by the curve `ani`; the
// blend of the last step is taken out before the new one is put in, so the particles keep their own
// motion underneath.
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/particles/particle_effect.h"

class ParticleEndPosFixer : public eng::Component {
public:
    // One live particle as the blend reads and writes it.
    struct Particle {
        eng::Vec3 position{};
        eng::Vec3 angularVelocity{};
        float startLifetime = 0;
        float remainingLifetime = 0;
    };

    eng::Handle<eng::ParticleEffect> _tgtPs;
    std::vector<Particle> _arrParticle;
    int _cntCurParticles = 0;

    eng::Handle<eng::GameObject> objEnd;  // the end point's object, or none
    eng::Vec3 posEnd{};                   // the end point when objEnd is none
    float timeDelay = 0;                  // taken off each particle's start lifetime
    eng::Curve ani;                       // progress toward the end point over a life of 0..1

    // The end point now.
    eng::Vec3 EndPoint() const;
    // One physics step of the blend over `particles`, toward `end`.
    static void Blend(std::span<Particle> particles, eng::Vec3 end, float timeDelay, const eng::Curve& ani,
                      float fixedStep);

    void onCreate() override;
    void onFixedStep() override;

private:
    // Copies the effect's live particles into _arrParticle; returns how many.
    int ReadLiveParticles();
    // Puts the first n of _arrParticle back into the effect.
    void WriteLiveParticles(int n);
};
