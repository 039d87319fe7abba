#include "platform/core/handle.h"

namespace eng {

std::vector<ObjectTable::Slot>& ObjectTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 stays empty
    return s;
}
std::vector<std::uint32_t>& ObjectTable::freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}

ObjectTable::Id ObjectTable::add(EngineObject* obj) {
    auto& s = slots();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = obj;
    return {index, s[index].generation};
}

void ObjectTable::remove(Id id) {
    auto& s = slots();
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].object = nullptr;
    // Bumping the generation makes every old handle to this slot read as absent.
    ++s[id.index].generation;
    if (s[id.index].generation == 0) s[id.index].generation = 1;
    freeList().push_back(id.index);
}

std::size_t ObjectTable::liveCount() {
    std::size_t n = 0;
    for (auto& slot : slots())
        if (slot.object) ++n;
    return n;
}

}  // namespace eng
