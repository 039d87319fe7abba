#pragma once
// Shared set-up of the fuzz targets: quiet logs, the shipped assets as resources, a memory store.
#include <string>
#include <string_view>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace fuzz {

inline void quietStart() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::Log::setPrintEnabled(false);
    eng::Resources::setRoot(MART_ASSETS);
    eng::Prefs::instance().openMemory();
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
