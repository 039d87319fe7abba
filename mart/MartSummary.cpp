/*
 * Collects the running scene into one JSON value by reading live objects, without changing them.
 * martSummary walks the player, shelves, staff, checkout pile, suitcase and popups, and embeds the
 * result of hudSummary, which can also be called by itself. Containers are all counted by
 * countInto, so a hand and a shelf follow the same rules. A missing object shows up as null, 0, an
 * empty text or an absent key, depending on the field, so a reader has to accept all of these.
 */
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
#include "mart/MartEmployee.h"
#include "mart/MartPlayer.h"
#include "mart/MartPorter.h"
#include "mart/MartRandomMoneySuitcase.h"
#include "mart/MartSceneManager.h"
#include "mart/MartUpgradeAttrChangePanel.h"
#include "mart/ShelfControl.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/game_object.h"

namespace {
// Goods by tag in a container; boxes count the goods inside them too.
void countInto(IPackage* pkg, std::map<std::string, int>& out, int& boxes) {
    // Counts are added to what out and boxes already hold, so each caller passes a fresh map and a
    // zeroed counter. A null container adds nothing.
    if (!pkg) return;
    for (auto& item : pkg->GetAllItem()) {
        if (!item) continue;
        // A box holding three goods of one tag adds 1 to boxes and 3 to that tag; the box's own
        // tag is not counted. Only one level is opened: a box inside a box would be counted under
        // its own tag.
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
    // The map is sorted by tag and the ordered JSON keeps insertion order, so equal stock gives
    // equal text whatever order the goods lie in.
    for (auto& [tag, n] : counts) j[tag] = n;
    return j;
}

int treeInt(const eng::BehaviourTree* tree, const char* name) {
    // No tree and no int variable of that name both read as 0, which cannot be told apart from a
    // variable that really holds 0.
    const int* v = tree ? tree->findVariable<int>(name) : nullptr;
    return v ? *v : 0;
}

// One person of the staff: template index, work state, where it stands and what it carries.
nlohmann::ordered_json staffJson(GameCharacter& person, int index, int workState, int target) {
    eng::Vec3 p = person.transform().position();
    std::map<std::string, int> hand;
    int boxes = 0;
    countInto(person.package.get(), hand, boxes);
    nlohmann::ordered_json j = {{"index", index}, {"workState", workState}, {"target", target},
                                {"position", {p.x, p.y, p.z}}, {"hand", toJson(hand)}};
    // The key is written only when boxes are carried; for staff an absent handBoxes means none,
    // while the player's entry has it even at 0.
    if (boxes) j["handBoxes"] = boxes;
    return j;
}
}  // namespace

nlohmann::ordered_json martSummary() {
    MartSceneManager* manager = MartSceneManager::inst();
    // The null pointer becomes a JSON null, not an empty object.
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
        // The registry holds handles, and an entry whose shelf no longer resolves is left out
        // instead of being reported as empty.
        if (!shelf) continue;
        std::map<std::string, int> goods;
        int boxes = 0;
        countInto(shelf->salePackage.get(), goods, boxes);
        std::map<std::string, int> raw;
        int rawBoxes = 0;
        countInto(shelf->matPackage.get(), raw, rawBoxes);
        nlohmann::ordered_json s = {{"goods", toJson(goods)}};
        // The keys boxes and raw appear only when there is something to report, while goods is
        // there even as an empty object.
        if (boxes) s["boxes"] = boxes;
        if (!raw.empty()) s["raw"] = toJson(raw);
        // JSON object keys are strings, so the id is written as its decimal number.
        shelves[std::to_string(static_cast<int>(id))] = s;
    }
    j["shelves"] = shelves;
    nlohmann::ordered_json employees = nlohmann::ordered_json::array();
    for (MartEmployee* e : manager->GetEmployees()) {
        const eng::BehaviourTree* tree = e->behaviorTree();
        employees.push_back(staffJson(*e, e->employeeIndex, treeInt(tree, "workState"), treeInt(tree, "targetProductBuild")));
    }
    nlohmann::ordered_json porters = nlohmann::ordered_json::array();
    for (MartPorter* p : manager->GetPorters()) {
        const eng::BehaviourTree* tree = p->behaviorTree();
        porters.push_back(staffJson(*p, p->porterIndex, treeInt(tree, "workState"), treeInt(tree, "targetShelf")));
    }
    j["employees"] = employees;
    j["porters"] = porters;
    CheckoutControl* checkout = manager->checkoutCtrl.get();
    // A missing checkout or pile gives a moneyPile of 0, so that key is there whenever the scene
    // is.
    GameMoneyMatrix* pile = checkout ? checkout->moneyPool.get() : nullptr;
    j["moneyPile"] = pile ? pile->moneyCnt : 0;
    if (MartRandomMoneySuitcase* suitcase = MartRandomMoneySuitcase::inst()) j["suitcase"] = suitcase->Summary();
    j["hud"] = hudSummary();
    nlohmann::ordered_json popups = nlohmann::ordered_json::array();
    for (MartUpgradeAttrChangePanel* p : MartUpgradeAttrChangePanel::Live())
        popups.push_back({{"upgrade", EnumName(p->upgradeType)}, {"old", p->oldText()}, {"new", p->newText()}});
    j["upgradePopups"] = std::move(popups);
    return j;
}

nlohmann::ordered_json hudSummary() {
    auto* hud = WindowManager::GetWindow(WindowId::MART_SCENE);
    // A closed window and a content pane of another type both end in a null frame, and so in a
    // null summary.
    auto* frame = hud ? dynamic_cast<UI::MartScene::UIMartSceneFrame*>(hud->contentPane()) : nullptr;
    if (!frame) return nullptr;
    // A missing widget, a widget that is not a currency display and a display without its label
    // all give an empty text.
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
