#include "mart/MartSummary.h"

#include "platform/gui/label.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

#include <map>
#include <string>

#include "mart/CheckoutControl.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GamePackageBase.h"
#include "mart/IPackage.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "platform/core/game_object.h"

namespace {
// Goods by tag in a container; boxes count the goods inside them too.
void countInto(IPackage* pkg, std::map<std::string, int>& out, int& boxes) {
    if (!pkg) return;
    for (auto& item : pkg->GetAllItem()) {
        if (!item) continue;
        if (IPackage* inside = ShelfControl::BoxPackageOf(item.get())) {
            ++boxes;
            for (auto& good : inside->GetAllItem())
                if (good) ++out[good->gameObject().tag()];
        } else {
            ++out[item->gameObject().tag()];
        }
    }
}

nlohmann::ordered_json toJson(const std::map<std::string, int>& counts) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [tag, n] : counts) j[tag] = n;
    return j;
}
}  // namespace

nlohmann::ordered_json martSummary() {
    MartSceneManager* manager = MartSceneManager::inst();
    if (!manager) return nullptr;
    nlohmann::ordered_json j;
    if (MartPlayer* player = MartPlayer::inst()) {
        eng::Vec3 p = player->transform().position();
        std::map<std::string, int> hand;
        int boxes = 0;
        countInto(player->package.get(), hand, boxes);
        j["player"] = {{"position", {p.x, p.y, p.z}}, {"hand", toJson(hand)}, {"handBoxes", boxes}};
    }
    nlohmann::ordered_json shelves = nlohmann::ordered_json::object();
    for (auto& [id, handle] : ShelfControl::shelfCtrls) {
        ShelfControl* shelf = handle.get();
        if (!shelf) continue;
        std::map<std::string, int> goods;
        int boxes = 0;
        countInto(shelf->salePackage.get(), goods, boxes);
        std::map<std::string, int> raw;
        int rawBoxes = 0;
        countInto(shelf->matPackage.get(), raw, rawBoxes);
        nlohmann::ordered_json s = {{"goods", toJson(goods)}};
        if (boxes) s["boxes"] = boxes;
        if (!raw.empty()) s["raw"] = toJson(raw);
        shelves[std::to_string(static_cast<int>(id))] = s;
    }
    j["shelves"] = shelves;
    CheckoutControl* checkout = manager->checkoutCtrl.get();
    GameMoneyMatrix* pile = checkout ? checkout->moneyPool.get() : nullptr;
    j["moneyPile"] = pile ? pile->moneyCnt : 0;
    j["hud"] = hudSummary();
    return j;
}

nlohmann::ordered_json hudSummary() {
    auto* hud = WindowManager::GetWindow(WindowId::MART_SCENE);
    auto* frame = hud ? dynamic_cast<UI::MartScene::UIMartSceneFrame*>(hud->contentPane()) : nullptr;
    if (!frame) return nullptr;
    auto textOf = [](eng::gui::Widget* com) -> std::string {
        auto* cur = dynamic_cast<UI::Gears::UICurrencyCom*>(com);
        return cur && cur->txtCurrency ? cur->txtCurrency->text() : std::string();
    };
    auto shown = [](eng::gui::Widget* w) { return w && w->visibleInTree(); };
    return {{"visible", hud->visible()},
            {"money", textOf(frame->comMoney.get())},
            {"diamonds", textOf(frame->comDiamond.get())},
            {"settingButton", shown(frame->btnSetting.get())},
            {"upgradeCharacterButton", shown(frame->btnUpgradeCharacter.get())},
            {"upgradeBuildingButton", shown(frame->btnUpgradeBuilding.get())}};
}
