/*
 * Names each preference key once, so that code writing a value and code reading it use the same
 * text; changing a text cuts off values already saved under it.
 */
#pragma once
// The services' preference keys.
namespace ThirdInnerSdk {

struct InternalPrefsDef {
    // Holds the ad revenue sum not yet reported, as a float.
    static constexpr const char* THRESHOLD_INDEX = "qelmora_threshold_index";
    static constexpr const char* INSTALLATION_UTC = "qelmora_installation_utc";
    static constexpr const char* GOOGLE_INSTALL = "qelmora_google_install";
    static constexpr const char* FB_LINK_CACHE = "qelmora_fb_link_cache";
    static constexpr const char* APP_SET_ID = "qelmora_app_set_id";
    static constexpr const char* COLLECT_INIT_TIME = "qelmora_collect_init_time";
    static constexpr const char* COLLECT_SEND_FLAG = "qelmora_collect_send_flag";
};

}  // namespace ThirdInnerSdk
