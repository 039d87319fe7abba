/*
 * Loads the advertising text and keeps it twice, in the default map and as a plain string; a
 * missing file leaves both empty.
 */
#include "state/RmtCfgDef.h"

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "state/RmtCfgKey.h"

void RmtCfgDef::InitDefault() {
    std::string text = ReadAdDefaultCfg();
    defaultCfg = {{RmtCfgKey::AD_CFG, text}};
    // The map already holds its own copy, so moving the text is fine here but not before the line
    // above.
    AdCfgDefault = std::move(text);
}

std::string RmtCfgDef::ReadAdDefaultCfg() {
    auto text = eng::Resources::loadText("cfg/AdCfg");
    if (!text) {
        eng::Log::error("@RmtCfgDef the advertising configuration \"cfg/AdCfg\" is missing; no placements");
        return {};
    }
    return std::move(*text);
}
