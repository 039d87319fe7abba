#pragma once
// The game's window kinds. CONFIRM, FLASH_TIP, WIN_SWEEP, PAUSE, MAIN and TOUCH_BLOCK have no window.
#include <string_view>

enum class WindowId {
    FULL_ROOT = 0,
    PRELOAD = 1,
    CONFIRM = 2,
    FLASH_TIP = 3,
    WIN_SWEEP = 4,
    PAUSE = 5,
    SETTING = 6,
    MAIN = 7,
    TOUCH_BLOCK = 8,
    GM_UI = 9,
    GM_UI_MART = 10,
    EVALUATE = 11,
    CONTACT_US = 12,
    FLY_CURRENCY = 13,
    GAME_PLAY = 14,
    GAME_TAP_START = 15,
    FINISH = 16,
    MART_SCENE = 17,
    ASK_ENTER_PARKOUR = 18,
    WATCH_SUITCASE_AD = 19,
    MART_UPGRADE = 20,
    MART_UNLOCK_CHARACTER = 21,
    MART_CONVERT_ITEM = 22,
    MART_CONVERT_MONEY = 23,  // the diamond-to-money exchange
};

// The value's name ("MART_UPGRADE"), or its number for a value outside the list.
std::string_view WindowIdName(WindowId id);
