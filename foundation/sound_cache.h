#pragma once
// The few short clips the game loads up front; each is none until its load completes.
#include "foundation/asset_manager.h"

class SoundCache {
public:
    static inline AudioClipPtr click;
    static inline AudioClipPtr vip;
    static inline AudioClipPtr clock;
    static inline AudioClipPtr fly0;
    static inline AudioClipPtr fly1;
    static inline AudioClipPtr fly2;
    static inline AudioClipPtr fly3;

    // Loads the clock clip over frames, once per run.
    static void Init();
    // Loads each fly clip that is still none, over frames.
    static void InitInGameSound();
    // Plays a clip that exists as a one-shot effect.
    static void Play(const AudioClipPtr& clip);

    // Forgets every clip and the once-per-run flag (tests).
    static void Reset();

private:
    static inline bool _hasInit = false;
};
