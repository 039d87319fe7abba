#pragma once
// Remote-configuration defaults and the local advertising configuration text.
#include <map>
#include <string>

class RmtCfgDef {
public:
    static inline std::map<std::string, std::string> defaultCfg;
    static inline std::string AdCfgDefault;

    // Builds the default set: the advertising configuration under its remote key.
    static void InitDefault();
    // The whole text of "cfg/AdCfg"; the empty text, with a log line, when it is missing.
    static std::string ReadAdDefaultCfg();
};
