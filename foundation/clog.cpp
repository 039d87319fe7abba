/*
 * Forwards text to the engine's info log, testing an atomic switch per call.
 */
#include "foundation/clog.h"

#include "platform/log/log.h"

void CLog::Log(std::string_view text) {
    if (FireLog.load(std::memory_order_relaxed)) eng::Log::info(text);
}
