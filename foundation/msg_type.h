#pragma once
// The game's global events. A listener adds its handler when it starts and removes the same
// handler when it ends; a raiser calls the event once with its payload. See callee.h for the
// raise rules (snapshot at the raise, registration order, a throwing handler ends the raise).
#include "foundation/delegate_def.h"

struct MsgType {
    static inline calleeVoid MSG_THIRD_INIT;
    static inline calleeVoid NO_AD_UPDATE;
    static inline calleeVoid LOBBY_MAIN_OPEN;
    static inline calleeVoid LOBBY_THIRD_INIT_COMPLETE;
    static inline calleeVoid UMP_INIT;
    // Whether a rewarded video is available.
    static inline calleeBool2Void AD_VIDEO_STATE_CHANGE;
    static inline calleeVoid CURR_UI_GUIDE_CHANGE;
    static inline calleeVoid CLOSE_ALL_WINDOW;
    static inline calleeVoid GAME_START;
    // The balance after the change.
    static inline calleeInt2Void MONEY_CHANGE;
    static inline calleeInt2Void DIAMOND_CHANGE;
    static inline calleeVoid TRUCK_ITEM_CHANGE;
    static inline calleeVoid FINISH_ONE_PACKING;
    // The scene object of the area the player stands in.
    static inline calleeSceneObj2Void PLAYER_STAY_TRIGGER;
    // The upgrade type that rose a level.
    static inline calleeInt2Void LEVEL_UPGRADE;
    // The building id that was unlocked.
    static inline calleeInt2Void UNLOCK_BUILDING;
    static inline calleeVoid CLOSE_UPGRADE_WINDOW;
    static inline calleeVoid UNLOCK_VIP_EMPLOYEE;
    // The money credited.
    static inline calleeInt2Void DIAMOND_CONVERT_MONEY;
};
