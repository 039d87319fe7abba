#pragma once
#include "foundation/asset_manager.h"
#include "foundation/loader_cluster.h"
#include "foundation/sound_cache.h"
#include "foundation/sound_tool.h"
#include "platform/core/component.h"
#include "state/DataVersionUpdateTool.h"

// Boot calls into pieces that are not in the game yet. Each is one named place that the piece's
// arrival fills in; until then it does nothing.
namespace BootLaterSteps {

// Resource loader with its download queue on the boot object's ticker (resource loading).
inline void InitLoaderCluster(eng::Component* ticker) { LoaderCluster::Init(ticker); }
// UI folder "UI/" and the window table with its package bindings (UI framework).
void RegisterWindows();
// Loads the persistent "Preload" UI package, then opens FULL_ROOT (banner on) and PRELOAD; the
// loading window then changes to the first game scene (UI framework and loading window).
void LoadPreloadPackage();
// Sound tool mixer groups, the button click clip and the sound cache (sound).
// The boot object's two mixer groups.
inline constexpr const char* kMusicMixerGroup = "Music";
inline constexpr const char* kSfxMixerGroup = "SFX";
inline void InitSound() {
    SoundTool& sound = SoundTool::inst();
    sound.setMusicMixer(kMusicMixerGroup);
    sound.setSfxMixer(kSfxMixerGroup);
    AssetManager::LoadResource<AudioClip>(
        "Sound/button_click", AssetManager::Loaded<AudioClip>([](AudioClipPtr clip) { SoundCache::click = std::move(clip); }),
        true);
    SoundCache::Init();
}
// Text markup parser, the window open/close hooks of the window stack and the button click sound
// (UI framework).
void InitUiToolkitHooks();
// Save-data migration: DoDataUpdate when "cur_game_mode" exists, else OnFirstLogin.
inline void MigrateSaveData(bool hasEarlierInstall) {
    if (hasEarlierInstall) DataVersionUpdateTool::inst().DoDataUpdate();
    else DataVersionUpdateTool::inst().OnFirstLogin();
}
// GuideModel.LoadData (tutorial guide). The model lives in mart/, which this layer may not reach:
// mart/ sets guideModelLoader when its components are registered; until then nothing loads.
inline void (*guideModelLoader)() = nullptr;
inline void LoadGuideModel() {
    if (guideModelLoader) guideModelLoader();
}

}  // namespace BootLaterSteps
