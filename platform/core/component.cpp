/*
 * Implements the parts of Component that reach into its GameObject and World, and hands out the
 * type ids. transform, world and the routine calls need an attached component; setEnabled and
 * isActiveAndEnabled also cope without an owner.
 */
#include "platform/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace eng {

std::uint32_t componentTypeId(const std::type_info& type) {
    static std::mutex lock;
    static std::unordered_map<std::type_index, std::uint32_t> ids;
    std::lock_guard<std::mutex> hold(lock);
    // The size is read before the insertion, so the first type gets 1 and 0 stays free for "not
    // known"; a type already present keeps its id.
    auto [it, added] = ids.emplace(std::type_index(type), static_cast<std::uint32_t>(ids.size() + 1));
    return it->second;
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Stored first, so the world's refresh sees the new state; without an owner only the flag
    // changes.
    enabled_ = on;
    if (owner_) owner_->world().refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

std::string Component::typeName() const {
    if (registeredName_) return registeredName_;
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(*this).name());
}

RoutineId Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

}  // namespace eng
