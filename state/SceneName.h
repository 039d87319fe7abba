#pragma once
// The three scenes.
struct SceneName {
    static constexpr const char* Preload = "Preload";        // the boot scene
    static constexpr const char* StanckGame = "StanckGame";  // the runner
    static constexpr const char* Mart = "Idle";              // the supermarket
};
