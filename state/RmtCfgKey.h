#pragma once
// Remote-configuration keys.
struct RmtCfgKey {
    static constexpr const char* AD_CFG = "Ad_Cfg_V1";  // the advertising configuration
};
