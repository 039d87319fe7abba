/*
 * Keeps an ordered line of customers and turns a place in that line into a fixed spot. The line
 * holds handles, so a destroyed customer leaves a dead entry until Prune or RemoveObject drops it.
 * An index can therefore shrink between calls and is better asked for again than stored.
 */
#include "mart/PositionArea.h"

#include <algorithm>

#include "mart/MartCustomer.h"

void PositionArea::onCreate() { queuingCustomers.clear(); }

void PositionArea::Prune() {
    std::erase_if(queuingCustomers, [](const eng::Handle<MartCustomer>& c) { return !c.alive(); });
}

int PositionArea::MaxCnt() const { return static_cast<int>(_arrGridPos.size()); }

eng::Transform* PositionArea::GetPosition(int idx) const {
    if (_arrGridPos.empty() || idx < 0) return nullptr;
    // With 4 spots, idx 6 becomes min(6, 3) = 3. The check above keeps size() - 1 from wrapping on
    // an empty list.
    const std::size_t i = std::min(static_cast<std::size_t>(idx), _arrGridPos.size() - 1);
    return _arrGridPos[i].get();
}

eng::Transform* PositionArea::GetPosition(const MartCustomer* customer) {
    const int idx = GetIndex(customer);
    return idx < 0 ? nullptr : GetPosition(idx);
}

int PositionArea::GetIndex(const MartCustomer* customer) {
    if (!customer) return -1;
    Prune();
    for (std::size_t i = 0; i < queuingCustomers.size(); ++i)
        if (queuingCustomers[i].get() == customer) return static_cast<int>(i);
    return -1;
}

int PositionArea::AddObject(MartCustomer* customer) {
    if (!customer) return -1;
    // GetIndex has pruned the line by now, so the index returned below counts live customers only.
    const int idx = GetIndex(customer);
    if (idx >= 0) return idx;
    queuingCustomers.emplace_back(customer);
    return static_cast<int>(queuingCustomers.size()) - 1;
}

void PositionArea::RemoveObject(const MartCustomer* customer) {
    std::erase_if(queuingCustomers, [&](const eng::Handle<MartCustomer>& c) { return !c.alive() || c.get() == customer; });
}

std::vector<MartCustomer*> PositionArea::Customers() {
    Prune();
    std::vector<MartCustomer*> out;
    for (auto& c : queuingCustomers) out.push_back(c.get());
    return out;
}
