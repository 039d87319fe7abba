/*
 * Fixes the exact text under which a value is saved, so that writer and reader share one constant
 * instead of repeating the text. The text, not the constant's name, is what the preference store
 * sees: changing it makes a value saved by an earlier run read as missing.
 */
#pragma once
// Preference keys of the game state, the supermarket, the runner and the windows. The sound tool and
// the services keep their own keys.
struct PrefsDef {
    static constexpr const char* DATA_UPDATE_VERSION = "DataUpdateVersion";
    // Saved as an integer, the numeric value of GameMode. Some tests write this text directly, so
    // a change here has to be made there too.
    static constexpr const char* CUR_GAME_MODE = "cur_game_mode";
    static constexpr const char* GAME_COUNTER_OFFLINE = "game_counter_offline";
    static constexpr const char* COUNTER_OFFLINE = "counter_offline";
    static constexpr const char* SETTING_VIBRATE = "open_vibrate";
    static constexpr const char* DAILY_RESET = "daily_reset";
    static constexpr const char* CUR_MAP_ID = "kp_MapId";
    // The screenshot test seeds this one by its literal text, as an integer, before the boot scene
    // loads.
    static constexpr const char* SHOW_MAP_ID = "kp_ShowMapId";
    static constexpr const char* MAP_CYCLE_CNT = "kp_MapCycleCnt";
    // The state report reads this as an integer and takes 0 when nothing was saved.
    static constexpr const char* LAST_TIME_REWARD_BOX_CNT = "last_time_reward_box_cnt";
    static constexpr const char* MONEY_CNT = "money_cnt";
    static constexpr const char* DIAMOND_CNT = "diamond_cnt";
    static constexpr const char* HAS_CUSTOMER_PACKED = "has_customer_packed";
    static constexpr const char* BUILDINGS_INFO = "buildings_info";
    static constexpr const char* FINISH_GUIDES = "finish_guides";
    static constexpr const char* FINISH_BUILDING_GUIDES = "finish_build_guides";
    static constexpr const char* FINISH_UNLOCK_BUILDING_GUIDES = "finish_unlockbuilding_guides";
    static constexpr const char* PLAYER_HAND_ITEMS = "player_hand_items";
    static constexpr const char* EMPLOYEE_HAND_ITEMS = "employee_hand_items";
    static constexpr const char* UNLOCKED_VIP_EMPLOYEE = "unlocked_vip_employee";
    static constexpr const char* PORTER_HAND_ITEMS = "porter_hand_items";
    static constexpr const char* CUSTOMERS_INFO = "customers_info";
    static constexpr const char* CUSTOMER_WISH_ITEN_POOL = "customer_wish_item_pool";
    static constexpr const char* TRUCK_BOX_INFO = "truck_box_info";
    static constexpr const char* SHELF_BOX_INFO = "shelf_box_info";
    static constexpr const char* UPGRADE_INFO = "upgrade_info";
    static constexpr const char* GUIDE_MANUAL_CONVERT_ITEM = "GuideManualConvertItem";
};
