#pragma once
// A generational slot table: objects are named by {index, generation}; removing an object bumps its
// slot's generation, so every old id reads as absent. Index 0 is never used, so a default id is null.
#include <cstdint>
#include <vector>

namespace eng {

struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const SlotId&) const = default;
};

template <class T>
class SlotTable {
public:
    SlotId add(T* object) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].object = object;
        return {index, slots_[index].generation};
    }
    void remove(SlotId id) {
        if (id.index == 0 || id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
        Slot& slot = slots_[id.index];
        slot.object = nullptr;
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(id.index);
    }
    T* get(SlotId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    std::size_t liveCount() const {
        std::size_t n = 0;
        for (const Slot& s : slots_)
            if (s.object) ++n;
        return n;
    }

private:
    struct Slot {
        T* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(1);
    std::vector<std::uint32_t> free_;
};

}  // namespace eng
