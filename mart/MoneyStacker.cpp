/*
 * Keeps a stack of bill objects in step with an amount of money. ValidateMoney2Stack does the
 * work: it compares the wanted count with the bills held, then makes or destroys the difference.
 * It runs once at start, and a subclass that overrides curMoney calls it again when its amount
 * changes.
 */
#include "mart/MoneyStacker.h"

#include <algorithm>

#include "mart/GamePackageBase.h"
#include "mart/MartResourcePool.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

void MoneyStacker::onStart() {
    VirtualStacker::onStart();
    ValidateMoney2Stack();
}

void MoneyStacker::onDestroy() {
    // The bills are loose in the scene; nobody else would take them away.
    for (auto& h : _lstItems)
        if (eng::Transform* bill = h.get()) world().destroy(&bill->gameObject());
    _lstItems.clear();
    _lstVirtualPos.clear();
}

void MoneyStacker::ValidateMoney2Stack() {
    PruneLost();
    // The smallest of the three limits wins and a negative one counts as 0: money 500, _maxCnt 30
    // and capacity 20 want 20 bills, so with 12 held 8 are added.
    const int want = std::max(0, std::min({curMoney(), _maxCnt, Capacity()}));
    int diff = want - ItemCount();
    if (diff > 0) {
        MartResourcePool* pool = MartResourcePool::inst();
        if (!pool || pool->money.empty()) {
            eng::Log::warning("MoneyStacker \"" + gameObject().name() + "\": no bill template; no bills shown");
            return;
        }
        eng::Transform* holder = MartLooseItemParent(world());
        for (; diff > 0; --diff) {
            eng::GameObject* bill = world().instantiate(pool->money, transform().position(), transform().rotation());
            if (!bill) return;  // logged by the engine
            bill->transform().setParent(holder, true);
            // A refused bill belongs to no list, so it is destroyed here or it would stay in the
            // scene.
            if (!Add(&bill->transform())) {
                world().destroy(bill);
                return;
            }
        }
    }
    for (; diff < 0; ++diff)
        if (eng::Transform* bill = Pop()) world().destroy(&bill->gameObject());
}

eng::Transform* MoneyStacker::FetchTopMoney() {
    PruneLost();
    // back() on an empty list is undefined, so this test must come first.
    if (_lstItems.empty()) return &transform();
    return _lstItems.back().get();
}
