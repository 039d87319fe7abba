/*
 * Names the remote values; RmtCfgDef::InitDefault supplies a local default for AD_CFG and none for
 * the other three.
 */
#pragma once
// Remote-configuration keys.
struct RmtCfgKey {
    static constexpr const char* AD_CFG = "Ad_Cfg_V1";  // the advertising configuration
    static constexpr const char* SUB_BACK_DAILY_CNT = "Sub_Back_Daily_Cnt";
    static constexpr const char* SUB_FINISH_DAILY_CNT = "Sub_Finish_Daily_Cnt";
    static constexpr const char* USE_BILLBOARD = "Use_Billboard";
};
