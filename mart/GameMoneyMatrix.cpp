#include "mart/GameMoneyMatrix.h"

#include <algorithm>

#include "mart/MartResourcePool.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "state/MartModel.h"

void GameMoneyMatrix::PushMoney(int addCnt) {
    if (addCnt <= 0) return;
    moneyCnt = MartModel::SaturatingAdd(moneyCnt, addCnt);
    if (onMoneyChange) onMoneyChange();

    GamePackageMatrix* pile = package.get();
    if (!pile) {
        eng::Log::warning("GameMoneyMatrix \"" + gameObject().name() + "\": no package; the money is kept without bills");
        return;
    }
    MartResourcePool* pool = MartResourcePool::inst();
    if (!pool || pool->money.empty()) {
        eng::Log::warning("GameMoneyMatrix \"" + gameObject().name() + "\": no bill template; the money is kept without bills");
        return;
    }
    // Bills past the grid all snap onto the last cell at once and vanish together, so one of them
    // shows the overflow as well as any number would.
    const int free = std::max(pile->GetMaxCnt() - pile->GetItemCnt(), 0);
    const int bills = std::min(addCnt, free + 1);
    const eng::Vec3 at = transform().position() + eng::Vec3{0, 0, 1.5f};
    for (int i = 0; i < bills; ++i) {
        eng::GameObject* bill = world().instantiate(pool->money);
        if (!bill) return;  // logged by the engine
        bill->transform().setPosition(at);
        bill->transform().setLocalScale(eng::Vec3::one());
        pile->Push(&bill->transform(), PushStyle::NONE, 0.0f);
    }
}

int GameMoneyMatrix::PopMoney(eng::Transform*& bill) {
    bill = nullptr;
    GamePackageMatrix* pile = package.get();
    if (!pile || pile->Empty()) return 0;
    const int bills = pile->GetItemCnt();
    int value = 1;
    if (bills < moneyCnt) value = moneyCnt - bills + 1;  // the top bill carries what the grid can't show
    else if (moneyCnt <= 0) value = 0;                   // bills without money behind them pay nothing
    bill = pile->PopBack("");
    moneyCnt -= value;
    return value;
}
