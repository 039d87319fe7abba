#pragma once
// Boot calls into pieces that are not in the game yet. Each is one named place that the piece's
// arrival fills in; until then it does nothing.
namespace BootLaterSteps {

// Resource loader with its download queue on the boot object's ticker (resource loading).
inline void InitLoaderCluster() {}
// UI folder "UI/" and the window table with its package bindings (UI framework).
inline void RegisterWindows() {}
// Loads the persistent "Preload" UI package, then opens FULL_ROOT (banner on) and PRELOAD; the
// loading window then changes to the first game scene (UI framework and loading window).
inline void LoadPreloadPackage() {}
// Sound tool mixer groups, the button click clip and the sound cache (sound).
inline void InitSound() {}
// Text markup parser and the window open/close hooks of the window stack (UI framework).
inline void InitUiToolkitHooks() {}
// Save-data migration: DoDataUpdate when "cur_game_mode" exists, else OnFirstLogin (migration).
inline void MigrateSaveData(bool hasEarlierInstall) { (void)hasEarlierInstall; }
// GuideModel.LoadData (tutorial guide).
inline void LoadGuideModel() {}

}  // namespace BootLaterSteps
