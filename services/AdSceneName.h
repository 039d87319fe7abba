/*
 * Gives each ad placement one shared text id, so that the code showing an ad and AdLabor's preload
 * list name the same scene.
 */
#pragma once
// The placements the game asks for.
struct AdSceneName {
    // Not in AdLabor's preload list; banners go through CheckShowBanner.
    static constexpr const char* SCN_BANNER = "scn_banner";
    static constexpr const char* SCN_INSERT_IDLE_END = "scn_insert_idle_end";
    static constexpr const char* SCN_INSERT_IDLECD = "scn_insert_idlecd";
    static constexpr const char* SCN_INSERT_RUN_END = "scn_insert_run_end";
    static constexpr const char* SCN_VIDEO_SETTLE = "scn_video_settle";
    static constexpr const char* SCN_VIDEO_IDLECASHBOX = "scn_video_idlecashbox";
    static constexpr const char* SCN_VIDEO_GRADE = "scn_video_grade";
    // The text does not follow the constant's name, so search for both.
    static constexpr const char* SCN_VIDEO_UNLOCK_CHARACTER = "scn_video_employee";
    static constexpr const char* SCN_VIDEO_CONVERT_TOMATO = "scn_video_precess_tomato";
    static constexpr const char* SCN_VIDEO_CONVERT_EGG = "scn_video_precess_egg";
};
