/*
 * Holds the flag in one relaxed atomic: threads may share it, but it orders no other memory.
 */
#include "foundation/developer_switch.h"

#include <atomic>

namespace {
std::atomic<bool> gOn{false};
}

namespace DeveloperSwitch {
bool IsOn() { return gOn.load(std::memory_order_relaxed); }
void Set(bool on) { gOn.store(on, std::memory_order_relaxed); }
}  // namespace DeveloperSwitch
