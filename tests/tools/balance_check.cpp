// Balance check: a scripted player plays the real shop ("Idle" with its templates and upgrade table)
// from a fresh save and prints the simulated time to each unlock. A test-support tool, not part of
// the game. What it models in place of pieces the shop does not have yet is listed in
// docs/balance.md; in short:
// - the shop opens after the first won run (map 2: customers want tomatoes); every kShopStint of
//   shop time, or when no customer has come for kRunnerAfterQuiet, the player plays one run of the
//   runner (kRunnerSeconds, not simulated; the next map's wish pool is built when the shop opens);
// - an empty box shelf is refilled at once (the truck and its porters);
// - a manual table converts one good per 0.5 s while the player stands at it (the conversion window);
// - hire areas (the hire window) and upgrades (the upgrade window) are not bought;
// - walking takes the straight-line-by-aisle (x plus z) distance at the walking speed.
//
// Usage: balance_check [--hours H] [--csv FILE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/msg_type.h"
#include "foundation/time_manager.h"
#include "mart/CheckoutControl.h"
#include "mart/ConvertTableControl.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GameTool.h"
#include "mart/MartCustomer.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneCounter.h"
#include "mart/MartSceneManager.h"
#include "mart/PositionArea.h"
#include "mart/ShelfControl.h"
#include "mart/SlotBase.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace {

// Fixed step of the simulation: 60 frames make one simulated second, however fast the tool itself
// runs.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kManualConvertSeconds = 0.5f;
constexpr double kRunnerSeconds = 60;
constexpr double kRunnerAfterQuiet = 20;
constexpr double kShopStint = 8 * 60;

// These pads are left out both when choosing what to buy and when counting what is left; otherwise
// play() would go on to the time limit waiting for pads it does not buy.
bool isHireArea(MartBuilding id) {
    switch (id) {
        case MartBuilding::AREA_HIRE_EMPLOYEE:
        case MartBuilding::AREA_HIRE_EMPLOYEE2:
        case MartBuilding::AREA_HIRE_EMPLOYEE3:
        case MartBuilding::AREA_HIRE_EMPLOYEE4:
        case MartBuilding::AREA_BORN_PORTER:
        case MartBuilding::AREA_BORN_PORTER2: return true;
        default: return false;
    }
}

// Drops the height, so positions taken from raised objects become points on the floor.
eng::Vec3 ground(eng::Vec3 p) { return {p.x, 0, p.z}; }

struct Unlock {
    MartBuilding id;
    int cost;
    double at;  // simulated seconds since the shop opened
};

// Plays the shop by choosing one action at a time, placing the player and running frames until the
// action's goal is met. Simulated time moves through world.frame, and offset adds the time of the
// runner, which is not played.
class Sim {
public:
    eng::World world;
    MartPlayer* player = nullptr;
    std::vector<Unlock> unlocks;
    double limit = 6 * 3600.0;

    bool boot() {
        addEngineSystems(world);
        // Preload comes first and gets one frame before the shop is loaded.
        if (!world.loadSceneNow("Preload")) return false;
        world.frame(kFrame);
        // Set before the shop opens, since the map number decides what its customers wish for.
        ParkourModel::inst().setShowMapId(2);
        if (!enterShop()) return false;
        // Time zero and the unlock handler come after the shop is up, so anything unlocked while
        // it loads is not in the list. The handler captures this and is not removed here, so the
        // Sim has to outlive the messages.
        start = now();
        MsgType::UNLOCK_BUILDING += calleeInt2Void([this](int id) {
            const MartBuilding b = static_cast<MartBuilding>(id);
            SlotBase* slot = SlotBase::GetSlotBase(b);
            // A building without a slot is listed with price 0.
            unlocks.push_back({b, slot ? slot->Info().cost : 0, elapsed()});
        });
        return true;
    }

    bool enterShop() {
        world.loadScene("Idle");
        // The scene change is not immediate: one simulated second lets the load finish and the
        // shop set itself up before its objects are looked up.
        run(1.0);
        // Fetched again on each opening, because the player of the previous scene is gone after
        // the reload.
        player = MartPlayer::inst();
        if (world.sceneName() != "Idle" || !player || !MartSceneManager::inst()) return false;
        // The place where the player appears doubles as the spot for waiting off every area in
        // walkTo.
        park = ground(player->transform().position());
        // Both stamps restart with the shop, or shopQuiet() would count the time from before it
        // opened.
        lastCustomerSeen = now();
        opened = now();
        return true;
    }
    // One run of the runner: the shop closes, the map number goes up, the shop opens again.
    bool playRunner() {
        ++runs;
        // Counted in elapsed() without running frames.
        offset += kRunnerSeconds;
        ParkourModel::inst().setShowMapId(ParkourModel::inst().showMapId() + 1);
        return enterShop();
    }
    // Also records that customers were seen, but just when it is called: play() gets here if there
    // is no pad to pay, nobody to serve and no cash to collect.
    bool shopQuiet() {
        if (!MartSceneManager::inst()->GetCustomers().empty()) lastCustomerSeen = now();
        return now() - lastCustomerSeen >= kRunnerAfterQuiet || now() - opened >= kShopStint;
    }

    int runs = 0;
    double now() const { return world.time().time; }
    // Example: now 500, start 1 and two runner trips give 500 - 1 + 120 = 619.
    double elapsed() const { return now() - start + offset; }
    bool timeUp() const { return elapsed() >= limit; }

    // Rounds to whole frames and runs at least one, so 0.4 s is 24 frames and a walk of no length
    // still moves time on.
    void run(double seconds) {
        const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    // Tests the goal before the time, so a goal already met costs no frame and one met on the last
    // frame still counts. The callers go on after a timeout, which keeps a stuck action from
    // holding up the whole run.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const double until = now() + seconds;
        while (!done()) {
            if (now() >= until) return false;
            world.frame(kFrame);
        }
        return true;
    }

    // Walking: the player is off every area for the time the walk takes, then stands at `to`.
    void walkTo(eng::Vec3 to) {
        to = ground(to);
        // Measured before the player is moved to park. From (0, 0) to (3, 4) the distance is 3 + 4
        // = 7, which takes 3.5 s at speed 2.
        const eng::Vec3 from = ground(player->transform().position());
        const double distance = std::abs(to.x - from.x) + std::abs(to.z - from.z);
        player->transform().setPosition(park);
        // The lower bound of 1 keeps a speed of zero from making the walk endless.
        run(distance / std::max(player->speed, 1.0f));
        player->transform().setPosition(to);
        // One frame with the player at the target, so the shop can notice the arrival before the
        // caller starts to wait.
        world.frame(kFrame);
    }

    // --- the shop's parts
    static eng::Transform* areaOf(ShelfControl& building, const char* tag) {
        // Searches the building's children by tag; null if there is none, which the callers check.
        return building.transform().findDeep([&](eng::Transform& t) { return t.gameObject().compareTag(tag); });
    }
    CheckoutControl* checkout() { return MartSceneManager::inst()->checkoutCtrl.get(); }
    int money() const { return MartModel::inst().moneyCnt(); }
    int hand(MartItem good) { return player->package ? player->package->GetItemCnt(GameTool::ItemIdToTag(good)) : 0; }
    int handAll() { return player->package ? player->package->GetItemCnt("") : 0; }

    // The cheapest offered pad the player can pay off now.
    SlotBase* affordablePad() {
        SlotBase* best = nullptr;
        int bestRest = 0;
        MartModel& model = MartModel::inst();
        for (auto& [id, h] : SlotBase::_dicAllSlots) {
            SlotBase* s = h.get();
            if (!s || isHireArea(id) || !s->CanShowUnlock()) continue;
            // What was already paid into the pad counts: a pad of 200 with 150 paid needs 50 more.
            // A payment broken off earlier is therefore taken up again.
            const int rest = s->Info().cost - model.GetMartBuildingInst(id).payed;
            if (rest > money()) continue;
            // The smallest rest wins, and on a tie the first one found stays.
            if (!best || rest < bestRest) best = s, bestRest = rest;
        }
        return best;
    }
    // Unlike affordablePad() this ignores whether a pad is on offer yet, so the loop goes on while
    // later pads are still hidden.
    bool anyPadLeft() {
        for (auto& [id, h] : SlotBase::_dicAllSlots)
            if (h.get() && !isHireArea(id) && !MartModel::inst().HasBuildingUnlock(id)) return true;
        return false;
    }

    void payPad(SlotBase& slot) {
        const MartBuilding id = slot.slotId();
        walkTo(slot.objUnlocker()->transform().position());
        // Ends when the building is unlocked, the money runs out or 8 s have passed; the extra 0.4
        // s afterwards lets the shop run on before the next choice.
        runUntil([&] { return MartModel::inst().HasBuildingUnlock(id) || money() == 0; }, 8.0);
        run(0.4);
    }

    bool customerReady() {
        CheckoutControl* desk = checkout();
        return desk && desk->GetCustomerReadyCnt() > 0;
    }
    void serveCheckout() {
        CheckoutControl* desk = checkout();
        // The path has to match the object names in the Idle scene.
        eng::GameObject* spot = world.find("Buildings/Slot_101/Building_101/CheckoutTrigger", true);
        if (!desk || !spot) return;
        walkTo(spot->transform().position());
        // Both conditions are needed: the last ready customer may still be being packed for when
        // the count is already 0.
        runUntil([&] { return !desk->packing && desk->GetCustomerReadyCnt() == 0; }, 20.0);
    }

    void collectMoney() {
        GameMoneyMatrix* pile = checkout() ? checkout()->moneyPool.get() : nullptr;
        // Returns before walking if there is nothing to collect, so no time is spent on it.
        if (!pile || pile->moneyCnt <= 0) return;
        walkTo(pile->transform().position());
        runUntil([&] { return pile->moneyCnt <= 0; }, 5.0);
    }

    // Goods the customers still want of `good`, less what is on its stand.
    int shortage(ShelfControl& stand) {
        // Example: wishes for 3 and 2 with 1 already delivered leave 4 wanted; with 1 on the stand
        // the shortage is 3. A negative result means more stock than demand.
        int wanted = 0;
        for (MartCustomer* c : MartSceneManager::inst()->GetCustomers())
            for (const CustomWishItem& w : c->GetAllUnFinishWishItem())
                if (static_cast<MartItem>(w.itemId) == stand.itemId) wanted += w.wishCnt - w.cnt;
        int stock = stand.salePackage ? stand.salePackage->GetItemCnt("") : 0;
        // Raw goods on a table count as stock too, since they will become the product.
        if (stand.matPackage) stock += stand.matPackage->GetItemCnt("");
        return wanted - stock;
    }

    // The stand or table to fill next: the most wanted good short on its stand, else the emptiest.
    ShelfControl* standToFill() {
        MartModel& model = MartModel::inst();
        ShelfControl* best = nullptr;
        double bestScore = 0;
        for (int id = 201; id <= 218; ++id) {
            const MartBuilding b = static_cast<MartBuilding>(id);
            ShelfControl* stand = ShelfControl::GetShelfControl(b);
            if (!stand || !model.HasBuildingUnlock(b) || !stand->salePackage) continue;
            // A table is filled with its raw material, a plain stand with the good it sells.
            const MartItem source = stand->matItemId != MartItem::NONE ? stand->matItemId : stand->itemId;
            // Goods can't be fetched while the shelf that supplies them is still locked.
            if (!model.HasBuildingUnlock(GameTool::GetShelfBuildingIdByItem(source))) continue;
            GamePackageBase* into = stand->matPackage ? stand->matPackage.get() : stand->salePackage.get();
            // A stand whose input is full is skipped, except a manual table that has raw goods and
            // room for products: there the player can still convert.
            if (into->Full() && !(manualWithRaw(*stand) && !stand->salePackage->Full())) continue;
            const double price = std::max(model.GetUpItemPrice(stand->itemId), 1);
            const int shortBy = shortage(*stand);
            const double fill = static_cast<double>(stand->salePackage->GetItemCnt("")) / std::max(stand->salePackage->GetMaxCnt(), 1);
            // The huge base puts any shortage above any merely empty stand. Two short at price 5
            // scores 1e12 + 10; no shortage with 1 of 4 on the stand scores 0.75 x 5 = 3.75. From
            // half full on, the score is 0 and the stand is not chosen.
            const double score = shortBy > 0 ? 1e12 + shortBy * price : (fill < 0.5 ? (1 - fill) * price : 0);
            if (score > bestScore) best = stand, bestScore = score;
        }
        return best;
    }

    // True if the player can work at this table without bringing anything.
    static bool manualWithRaw(ShelfControl& stand) {
        ConvertTableControl* table = stand.getComponent<ConvertTableControl>();
        return table && table->IsManualConvert() && stand.matPackage && !stand.matPackage->Empty();
    }

    void refill(ShelfControl& shelf) {
        const int limit = MartModel::inst().GetUpShelfBoxCount(shelf.buildingId);
        // Boxes are added once the shelf has run out, not topped up; a limit of -1 marks a shelf
        // without boxes to refill.
        if (limit == -1 || shelf.GetShelfItemBoxCnt() > 0 || !shelf.salePackage) return;
        for (int i = 0; i < limit; ++i)
            if (eng::Transform* box = shelf.CreateShelfBox()) shelf.salePackage->Push(box, PushStyle::NONE, 0);
        // Saved once, after all the boxes are in place.
        shelf.SaveItemInfo();
    }

    void restock(ShelfControl& stand) {
        const MartItem source = stand.matItemId != MartItem::NONE ? stand.matItemId : stand.itemId;
        ShelfControl* shelf = ShelfControl::GetShelfControl(GameTool::GetShelfBuildingIdByItem(source));
        if (!shelf) return;
        // The trip to the shelf is left out if the player already holds the good or the table
        // still has raw goods to convert.
        if (hand(source) == 0 && !manualWithRaw(stand)) {
            refill(*shelf);
            eng::Transform* area = areaOf(*shelf, "ShelfArea");
            if (!area) return;
            walkTo(area->position());
            // Counts everything in the hand, not just this good, so leftovers of another kind end
            // the pick-up sooner. The 6 s limit covers a shelf that runs out first.
            const int most = player->GetHandStackMax();
            runUntil([&] { return handAll() >= most; }, 6.0);
        }
        eng::Transform* at = areaOf(stand, "ProductArea");
        if (!at) return;
        walkTo(at->position());
        // The hand may not empty if the stand fills up, so the wait ends after 4 s.
        runUntil([&] { return hand(source) == 0; }, 4.0);
        run(0.5);  // the last good lands
        // Plays the manual conversion: each pass takes one raw good, whose callback adds one
        // product, and then lets half a second go by. It stops when the raw goods are used up or
        // the stand is full.
        if (ConvertTableControl* table = stand.getComponent<ConvertTableControl>(); table && table->IsManualConvert())
            while (stand.matPackage && !stand.matPackage->Empty() && !stand.salePackage->Full()) {
                table->PopMaterialItem(calleeVoid::guarded(table, [table] { table->AddConvertItem(1); }));
                run(kManualConvertSeconds);
            }
    }

    bool verbose = false;
    // Prints one line per decision; each customer's wishes appear as item:received/wanted, with
    // "done" once the goods are packed.
    void note(const char* what) {
        if (verbose)
        {
            std::printf("%8.1f %-10s money %d hand %d customers %zu", elapsed(), what, money(), handAll(),
                        MartSceneManager::inst()->GetCustomers().size());
            for (MartCustomer* c : MartSceneManager::inst()->GetCustomers()) {
                std::printf(" [");
                for (const CustomWishItem& w : c->wishList) std::printf("%d:%d/%d ", w.itemId, w.cnt, w.wishCnt);
                std::printf("%s]", c->packFinish ? "done" : "");
            }
            std::printf("\n");
        }
    }

    // One action per pass, then everything is judged anew. The order is the strategy: spend first,
    // then serve, collect, leave for the runner, and fill stands last. The time limit is tested
    // between actions, so the last one may run past it.
    void play() {
        while (!timeUp() && anyPadLeft()) {
            if (SlotBase* pad = affordablePad()) {
                note("pad");
                payPad(*pad);
            } else if (customerReady()) {
                note("checkout");
                serveCheckout();
            } else if (GameMoneyMatrix* pile = checkout() ? checkout()->moneyPool.get() : nullptr; pile && pile->moneyCnt > 0) {
                note("collect");
                collectMoney();
            } else if (shopQuiet()) {
                note("runner");
                if (!playRunner()) return;
            } else if (ShelfControl* stand = standToFill()) {
                note(("fill " + std::to_string(static_cast<int>(stand->buildingId))).c_str());
                restock(*stand);
            } else {
                note("idle");
                // Lets time pass when there is nothing to do; without it the loop would repeat
                // with the same state.
                run(0.5);
            }
        }
    }

private:
    eng::Vec3 park{};
    double start = 0;
    double offset = 0;
    double lastCustomerSeen = 0;
    double opened = 0;
};

// Cuts off fractions of a second: 3725.9 becomes 1:02:05.
std::string clock(double seconds) {
    const int s = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    double hours = 6;
    bool verbose = false;
    std::string csv;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last fails the i + 1 test and ends in the usage
        // message.
        if (!std::strcmp(argv[i], "--hours") && i + 1 < argc) hours = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--csv") && i + 1 < argc) csv = argv[++i];
        else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
        else {
            std::fprintf(stderr, "usage: %s [--hours H] [--csv FILE] [--verbose]\n", argv[0]);
            return 2;
        }
    }
    // Written as a negated range so that NaN is rejected as well; atof gives 0 for text that is no
    // number, which fails here too.
    if (!(hours > 0 && hours < 1000)) {
        std::fprintf(stderr, "--hours wants a number of hours above 0\n");
        return 2;
    }
    eng::Log::setPrintLevel(eng::LogLevel::Error);
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    // A store in memory makes every run begin without a save and leaves none behind.
    eng::Prefs::instance().openMemory();
    // Counters and timers are static, so they are cleared before the first scene starts.
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    // A fixed seed starts the shared random numbers at the same point each time, so that results
    // before and after a change to the balance can be compared.
    eng::Random::shared().seed(7);

    Sim sim;
    sim.limit = hours * 3600;
    sim.verbose = verbose;
    if (!sim.boot()) {
        std::fprintf(stderr, "the shop did not start\n");
        return 1;
    }
    sim.play();

    std::printf("%-4s %-28s %10s %10s %10s\n", "#", "unlock", "price", "at", "took");
    // Stays null without --csv or if the file can't be opened; the table on the console is printed
    // either way.
    std::FILE* out = csv.empty() ? nullptr : std::fopen(csv.c_str(), "w");
    if (out) std::fprintf(out, "order,building,name,price,at_seconds,took_seconds\n");
    double last = 0;
    int order = 0;
    for (const Unlock& u : sim.unlocks) {
        // Time since the previous unlock, or since the opening for the first: unlocks at 90 s and
        // 150 s took 90 and 60.
        const double took = u.at - last;
        ++order;
        std::printf("%-4d %-28s %10d %10s %10s\n", order, (std::to_string(static_cast<int>(u.id)) + " " + EnumName(u.id)).c_str(),
                    u.cost, clock(u.at).c_str(), clock(took).c_str());
        if (out)
            std::fprintf(out, "%d,%d,%s,%d,%.1f,%.1f\n", order, static_cast<int>(u.id), EnumName(u.id).c_str(), u.cost, u.at, took);
        last = u.at;
    }
    if (out) std::fclose(out);
    // Pads left shows whether the run ended by buying everything or stopped earlier.
    std::printf("simulated %s with %d runs of the runner; pads left: %s\n", clock(sim.elapsed()).c_str(), sim.runs,
                sim.anyPadLeft() ? "yes" : "none");
    return 0;
}
