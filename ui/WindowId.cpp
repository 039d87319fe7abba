/*
 * Turns a window id into readable text for log lines and default window names.
 */
#include "ui/WindowId.h"

#include <array>
#include <string>

std::string_view WindowIdName(WindowId id) {
    // Indexed by the enum's value, so the order must match WindowId: 20 gives MART_UPGRADE.
    static constexpr std::array<std::string_view, 24> kNames{
        "FULL_ROOT", "PRELOAD", "CONFIRM", "FLASH_TIP", "WIN_SWEEP", "PAUSE", "SETTING", "MAIN",
        "TOUCH_BLOCK", "GM_UI", "GM_UI_MART", "EVALUATE", "CONTACT_US", "FLY_CURRENCY", "GAME_PLAY",
        "GAME_TAP_START", "FINISH", "MART_SCENE", "ASK_ENTER_PARKOUR", "WATCH_SUITCASE_AD", "MART_UPGRADE",
        "MART_UNLOCK_CHARACTER", "MART_CONVERT_ITEM", "MART_CONVERT_MONEY"};
    const int v = static_cast<int>(id);
    if (v >= 0 && v < static_cast<int>(kNames.size())) return kNames[static_cast<size_t>(v)];
    // The returned view points into this string, so this thread's next out-of-list call overwrites
    // it.
    thread_local std::string number;
    number = std::to_string(v);
    return number;
}
