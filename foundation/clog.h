#pragma once
// The library's own switchable log: silent unless FireLog is set.
#include <atomic>
#include <string_view>

class CLog {
public:
    static inline std::atomic<bool> FireLog{false};
    static void Log(std::string_view text);
};
