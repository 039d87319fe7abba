/*
 * Fills static clip slots through asynchronous loads and plays them through SoundTool, skipping a
 * slot that is still empty.
 */
#include "foundation/sound_cache.h"

#include "foundation/sound_tool.h"

namespace {
void loadInto(AudioClipPtr& slot, const char* path) {
    // The callback keeps a reference to the slot, so the slot must outlive the load; the static
    // members passed here do.
    AssetManager::LoadResource<AudioClip>(path, AssetManager::Loaded<AudioClip>([&slot](AudioClipPtr clip) {
                                              slot = std::move(clip);
                                          }),
                                          true);
}
}  // namespace

void SoundCache::Init() {
    if (_hasInit) return;
    // Set before the load completes, so a second call in the meantime starts no second load.
    _hasInit = true;
    loadInto(clock, "Sound/one_min_passed");
}

void SoundCache::InitInGameSound() {
    // Each slot is tested by its clip and not by a flag, so a load that gave none is tried again
    // at the next call.
    if (!fly0) loadInto(fly0, "Sound/windflower");
    if (!fly1) loadInto(fly1, "Sound/windflower01");
    if (!fly2) loadInto(fly2, "Sound/windflower02");
    if (!fly3) loadInto(fly3, "Sound/windflower03");
}

void SoundCache::Play(const AudioClipPtr& clip) {
    if (clip) SoundTool::inst().PlaySoundEffect(clip, false);
}

void SoundCache::Reset() {
    click = vip = clock = fly0 = fly1 = fly2 = fly3 = nullptr;
    _hasInit = false;
}
