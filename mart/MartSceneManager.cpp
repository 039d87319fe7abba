/*
 * Rebuilds the shop's people in two stages, then keeps the scene running. onStart creates staff
 * and saved customers as bare objects; the delayed OnSceneStart gives each of them its saved data
 * and sets inited, which lets onUpdate begin. Saved lists carry no names: an entry belongs to the
 * person at the same place in its container, so creation, restoring and saving all rely on child
 * order. The readable and restored flags set during the delayed start decide whether the save
 * methods may later overwrite a record.
 */
#include "mart/MartSceneManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "foundation/follow_player.h"
#include "foundation/msg_type.h"
#include "foundation/prefs_backup.h"
#include "foundation/qel_transform_ext.h"
#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "mart/MartEmployee.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPorter.h"
#include "mart/MartPlayer.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneCounter.h"
#include "mart/ShelfControl.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/virtual_joystick.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

namespace {

constexpr const char* kCustomers = "Customers";
constexpr const char* kEmployees = "Employees";
constexpr const char* kPorters = "Porters";
constexpr const char* kCustomerCreate = "CustomerCreate";
constexpr const char* kCustomerEnterArea = "CustomerEnterArea";

// The hire areas with the employee each brings, and the porter areas with their porter.
struct StaffSpot {
    // Serves twice: its unlock decides whether the person is made, and its slot host gives the
    // place to stand.
    MartBuilding area;
    // Position in the pool's template list, and also the sort key among the container's children.
    int index;
};
constexpr StaffSpot kEmployeeSpots[] = {{MartBuilding::AREA_HIRE_EMPLOYEE, 0},
                                        {MartBuilding::AREA_HIRE_EMPLOYEE2, 1},
                                        {MartBuilding::AREA_HIRE_EMPLOYEE3, 2}};
constexpr StaffSpot kPorterSpots[] = {{MartBuilding::AREA_BORN_PORTER, 0}, {MartBuilding::AREA_BORN_PORTER2, 1}};

// The object of that name: a root by path first, else the first one met walking the roots.
eng::Transform* findNamed(eng::World& world, std::string_view name) {
    if (eng::GameObject* go = world.find(name, true)) return &go->transform();
    for (eng::GameObject* root : world.roots())
        if (eng::Transform* t = QelTransformExt::Walk2Find(root->transform(), name)) return t;
    return nullptr;
}

// Returns a copy, so callers may create or move people while walking it. Objects already marked
// for destruction are left out although they may still hang under the container; a null container
// gives an empty list.
std::vector<eng::GameObject*> childObjects(eng::Transform* container) {
    std::vector<eng::GameObject*> out;
    if (!container) return out;
    for (eng::Transform* child : container->children())
        if (!child->gameObject().isBeingDestroyed()) out.push_back(&child->gameObject());
    return out;
}

// A saved list of per-person hands as JSON elements, each checked with `element`; empty when
// absent or unreadable. `readable` is false only for a record that exists and cannot be read.
eng::Json readHands(const char* key, bool (*element)(const eng::Json&), bool& readable) {
    readable = true;
    auto& prefs = eng::Prefs::instance();
    if (!prefs.hasKey(key)) return eng::Json::array();
    const std::string text = prefs.getString(key);
    // The limits are checked on the raw text, so text that breaks them is not parsed at all. The
    // null value used in its place then fails the array test below, and both kinds of failure end
    // in the same branch.
    std::string why = eng::jsonLimitProblem(text, eng::kSavedJsonLimits);
    eng::Json j = why.empty() ? eng::Json::parse(text, nullptr, false) : eng::Json();
    bool ok = prefs.kind(key) == eng::Prefs::Kind::Text && !j.is_discarded() && j.is_array();
    if (ok)
        for (const eng::Json& e : j) ok = ok && element(e);
    // One bad hand rejects the whole list, because dropping just that entry would shift the later
    // hands onto the wrong people. The cleared flag makes the matching save method return early.
    if (!ok) {
        readable = false;
        eng::Log::error(std::string("@MartSceneManager \"") + key + "\" is not a list of hands" +
                        (why.empty() ? "" : " (the text " + why + ")") +
                        "; people start with empty hands and the record is kept");
        PrefsBackup::KeepAside(key, "not a list of hands");
        return eng::Json::array();
    }
    return j;
}

// An empty array passes and stands for empty hands. [3, 3, 7] passes too, while [3, "7"] fails.
bool employeeHand(const eng::Json& e) {
    if (!e.is_array()) return false;
    for (const eng::Json& v : e)
        if (!v.is_number_integer()) return false;
    return true;
}

bool porterHand(const eng::Json& e) {
    if (!e.is_array()) return false;
    // The contains test has to come before the lookup, since [] on a const JSON object requires
    // the key to exist. Only "id" is checked here, not the other fields of an entry.
    for (const eng::Json& v : e)
        if (!v.is_object() || !v.contains("id") || !v["id"].is_number_integer()) return false;
    return true;
}

// Places a new person among its container's children so that the children stay in template-index
// order, the order the saved hands are restored in.
template <class T, class IndexOf>
void placeByIndex(eng::Transform& person, eng::Transform* container, int index, IndexOf indexOf) {
    // Example: with children of index 0 and 2 and a new person of index 1, the walk passes 0,
    // stops at 2 and puts the newcomer at position 1. An equal index does not stop the walk, so a
    // newcomer goes behind those with its own index.
    if (!container) return;
    int at = 0;
    for (eng::Transform* child : container->children()) {
        // The person is already a child of the container. Counting it would push the result one
        // too far: for a new index 2 behind 0 and 1, the place would be 3 instead of 2.
        if (child == &person) continue;
        T* other = child->gameObject().getComponent<T>();
        if (other && indexOf(*other) > index) break;
        ++at;
    }
    person.setSiblingIndex(at);
}

// The record is parsed afresh on each call. onStart uses it for the number of customers,
// InitCustomerWishItemPool for the goods they still want and OnSceneStart for their data, so it
// must stay unchanged from the first of these reads to the last.
std::vector<CustomerSaveInfo> readSavedCustomers() {
    std::vector<CustomerSaveInfo> saved;
    SavedJson::Read(PrefsDef::CUSTOMERS_INFO, saved);
    return saved;
}

eng::GameObject* instantiateUnder(eng::World& world, const eng::Prefab& prefab, eng::Transform* parent,
                                  const std::string& what) {
    if (prefab.empty()) {
        eng::Log::warning("@MartSceneManager no template for " + what);
        return nullptr;
    }
    return world.instantiate(prefab, parent);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void MartSceneManager::onCreate() {
    SingletonMonoBase<MartSceneManager>::onCreate();
    eng::World& w = world();
    // Both points are searched under the market only, so objects of the same name elsewhere are
    // not picked up. Without a market they stay unset, and ValidateScene then names just the
    // market.
    if (eng::Transform* shop = market.get()) {
        customerCreate = shop->find(kCustomerCreate);
        customerEnterArea = shop->find(kCustomerEnterArea);
    }
    customers = findNamed(w, kCustomers);
    employees = findNamed(w, kEmployees);
    porters = findNamed(w, kPorters);
    // Each handler added here must be taken off again in onDestroy with the same object and method
    // pair.
    MsgType::UNLOCK_VIP_EMPLOYEE += calleeOf(this, &MartSceneManager::OnUnlockVipEmployee);
    MsgType::DIAMOND_CONVERT_MONEY += calleeOf(this, &MartSceneManager::OnDiamondConvertMoney);
}

// Collects every missing item before throwing, so one run shows the author the full list.
// "astarPath" and "vipEmployeeArea" are not demanded; the code using them tests them first.
void MartSceneManager::ValidateScene() {
    std::vector<std::string> problems;
    auto need = [&](bool ok, const std::string& what) {
        if (!ok) problems.push_back(what);
    };
    need(cameraFollow.alive(), "\"cameraFollow\" (the camera rig)");
    need(stick.alive(), "\"stick\" (the joystick)");
    need(nullObj.alive(), "\"nullObj\" (the holder of loose goods)");
    need(playerBorn0.alive(), "\"playerBorn0\"");
    need(playerBorn1.alive(), "\"playerBorn1\"");
    if (eng::Transform* shop = market.get()) {
        need(customerCreate.alive(), "a child \"CustomerCreate\" of the market \"" + shop->gameObject().name() + "\"");
        need(customerEnterArea.alive(),
             "a child \"CustomerEnterArea\" of the market \"" + shop->gameObject().name() + "\"");
    } else {
        problems.push_back("\"market\" (the shop)");
    }
    need(customers.alive(), "a scene object named \"Customers\"");
    need(employees.alive(), "a scene object named \"Employees\"");
    need(porters.alive(), "a scene object named \"Porters\"");
    need(MartPlayer::inst() != nullptr, "a MartPlayer");
    if (problems.empty()) return;
    std::string text = gameObject().name() + ": the supermarket scene lacks ";
    for (std::size_t i = 0; i < problems.size(); ++i) text += (i ? ", " : "") + problems[i];
    throw std::runtime_error(text);
}

void MartSceneManager::onStart() {
    // Comes before any person is created, so a badly set up scene throws without leaving half a
    // staff behind.
    ValidateScene();
    MartLaterSteps::ValidateWorldUIRoot();
    createCustomerTime = 0;

    MartModel& model = MartModel::inst();
    // These employees are only created and placed here. Their hands follow in OnSceneStart, after
    // the slots and shelves have been initialised. Without a slot host the employee stays where
    // its template put it.
    for (const StaffSpot& spot : kEmployeeSpots) {
        if (!model.HasBuildingUnlock(spot.area)) continue;
        eng::GameObject* go = GenerateEmployee(spot.index);
        eng::Transform* host = MartLaterSteps::SlotHost(spot.area);
        if (go && host) QelTransformExt::SyncGlobalPosAndFacing(go->transform(), *host);
    }
    // The VIP employee has no entry in the hire table: its unlock is a flag of the model, and its
    // place comes from a scene reference instead of a slot host.
    if (model.unlockedVipEmployee()) {
        eng::GameObject* go = GenerateEmployee(model.VIP_EMPLOYEE_INDEX);
        if (go && vipEmployeeArea) QelTransformExt::SyncGlobalPosAndFacing(go->transform(), *vipEmployeeArea);
    }
    for (const StaffSpot& spot : kPorterSpots) {
        if (!model.HasBuildingUnlock(spot.area)) continue;
        eng::GameObject* go = GeneratePorter(spot.index);
        eng::Transform* host = MartLaterSteps::SlotHost(spot.area);
        if (go && host) QelTransformExt::SyncGlobalPosAndFacing(go->transform(), *host);
    }
    // No more customers come back than the full shop ever holds; the record then stays as it is.
    const std::vector<CustomerSaveInfo> saved = readSavedCustomers();
    const std::size_t restored = std::min(saved.size(), CustomerCapacity());
    for (std::size_t i = 0; i < restored; ++i) GenerateCustomerObject();

    InitCustomerWishItemPool();
    // inited is set last, so onUpdate stays idle if OnSceneStart throws, and listeners of
    // LOBBY_MAIN_OPEN still see it as false. The timer carries this object as its target, which is
    // how onDestroy cancels a start that has not run yet.
    TimeManager::Add(SCENE_START_DELAY, calleeVoid::guarded(this, [this] {
                         OnSceneStart();
                         MsgType::LOBBY_MAIN_OPEN();
                         inited = true;
                     }),
                     false, TimerTarget(this));
    // Called at once instead of in the delayed part, so the start delay counts towards the visit.
    MartSceneCounter::Join(true);
    MartLaterSteps::CollectGameStart(static_cast<int>(GameMode::IDLE), ParkourModel::inst().showMapId() - 1, 0);
}

void MartSceneManager::OnSceneStart() {
    MartLaterSteps::OpenMartSceneHud();
    MartPlayer* player = MartPlayer::inst();
    // Without a player the camera gets no target, and CheckJoystick then keeps the joystick
    // hidden.
    if (FollowPlayer* rig = cameraFollow.get()) rig->SetTarget(player ? &player->transform() : nullptr);
    MartLaterSteps::InitAllSlotState();
    ShelfControl::InitAllShelfControl();
    if (eng::GameObject* finder = astarPath.get()) finder->setActive(true);
    if (player) player->Init();

    // StartEmployee receives pointers into this array, which lives until the end of the method.
    // People beyond the end of the list get null: with two saved hands and three employees, the
    // third has nothing to restore.
    const eng::Json employeeHands = readHands(PrefsDef::EMPLOYEE_HAND_ITEMS, employeeHand, _employeeHandsReadable);
    std::size_t i = 0;
    for (MartEmployee* e : GetEmployees()) {
        MartLaterSteps::StartEmployee(*e, i < employeeHands.size() ? &employeeHands[i] : nullptr, true);
        ++i;
    }
    const eng::Json porterHands = readHands(PrefsDef::PORTER_HAND_ITEMS, porterHand, _porterHandsReadable);
    i = 0;
    for (MartPorter* p : GetPorters()) {
        MartLaterSteps::StartPorter(*p, i < porterHands.size() ? &porterHands[i] : nullptr);
        ++i;
    }
    const std::vector<CustomerSaveInfo> saved = readSavedCustomers();
    // Listed once before the first customer is started, so nothing that happens during a start can
    // shift the pairing. onStart made one object per record, in record order.
    const std::vector<MartCustomer*> present = GetCustomers();
    for (i = 0; i < present.size(); ++i) MartLaterSteps::StartCustomer(*present[i], i < saved.size() ? &saved[i] : nullptr);
    // Example: with 9 saved and room for 6, onStart makes 6 and 6 is below 9 here. The flag is not
    // set back, so SaveCustomers writes nothing for the rest of this scene's life.
    if (present.size() < saved.size()) {
        // Saved customers that could not be made again keep their record until they can be.
        _customersRestored = false;
        eng::Log::warning("@MartSceneManager " + std::to_string(saved.size() - present.size()) +
                          " saved customers could not be restored; \"customers_info\" is kept as it is");
    }

    MartLaterSteps::InitTruck();
    MartLaterSteps::InitMoneySuitcase();
    MartLaterSteps::InitGuide();
    // Added only after the saved customers have been read and handed out, because SaveCustomers
    // replaces the record with whoever is in the shop at that moment.
    TimeManager::Add(1.0f, calleeOf(this, &MartSceneManager::SaveCustomers), true, TimerTarget(this));
}

void MartSceneManager::onUpdate() {
    // A customer added before the delayed start would be taken there for a restored one: it would
    // count against the saved list and be started a second time.
    if (!inited) return;
    CheckJoystick();
    AutoAddCustomer();
}

void MartSceneManager::onDestroy() {
    MsgType::UNLOCK_VIP_EMPLOYEE -= calleeOf(this, &MartSceneManager::OnUnlockVipEmployee);
    MsgType::DIAMOND_CONVERT_MONEY -= calleeOf(this, &MartSceneManager::OnDiamondConvertMoney);
    MsgType::CLOSE_ALL_WINDOW();
    // Cancels by target both the delayed start and the repeating customer save, so neither can run
    // on a destroyed manager.
    TimeManager::Remove(TimerTarget(this));
    MartSceneCounter::Stop();
    SingletonMonoBase<MartSceneManager>::onDestroy();
}

void MartSceneManager::onAppPause(bool paused) {
    // A paused process can be killed without reaching onAppQuit, so the visit is saved here
    // already. Losing the focus and quitting save it again. Customers are not written here; their
    // repeating timer does that.
    if (paused) MartSceneCounter::Save2Offline();
}

void MartSceneManager::onAppFocus(bool focused) {
    if (!focused) MartSceneCounter::Save2Offline();
}

void MartSceneManager::onAppQuit() { MartSceneCounter::Save2Offline(); }

// ---------------------------------------------------------------------------------------------
// People

std::vector<MartEmployee*> MartSceneManager::GetEmployees() {
    // Built anew on each call from the live children, so there is no list to keep in step when
    // people come or go. Children without an employee part are skipped.
    std::vector<MartEmployee*> out;
    for (eng::GameObject* go : childObjects(employees.get()))
        if (MartEmployee* e = MartLaterSteps::EmployeeOf(*go)) out.push_back(e);
    return out;
}

std::vector<MartPorter*> MartSceneManager::GetPorters() {
    std::vector<MartPorter*> out;
    for (eng::GameObject* go : childObjects(porters.get()))
        if (MartPorter* p = MartLaterSteps::PorterOf(*go)) out.push_back(p);
    return out;
}

std::vector<MartCustomer*> MartSceneManager::GetCustomers() {
    std::vector<MartCustomer*> out;
    for (eng::GameObject* go : childObjects(customers.get()))
        if (MartCustomer* c = MartLaterSteps::CustomerOf(*go)) out.push_back(c);
    return out;
}

eng::GameObject* MartSceneManager::GenerateEmployee(int employeeIndex) {
    MartResourcePool* pool = MartResourcePool::inst();
    const std::string what = "employee " + std::to_string(employeeIndex);
    // The sign is tested before the index is cast to an unsigned type for the lookup. A missing
    // pool or an index out of range gives a warning and null, which callers take as nobody to
    // place or start.
    if (!pool || employeeIndex < 0 || employeeIndex >= static_cast<int>(pool->employeePrefabs.size())) {
        eng::Log::warning("@MartSceneManager no template for " + what);
        return nullptr;
    }
    eng::GameObject* go =
        instantiateUnder(world(), pool->employeePrefabs[static_cast<std::size_t>(employeeIndex)], employees.get(), what);
    if (MartEmployee* e = go ? MartLaterSteps::EmployeeOf(*go) : nullptr) {
        // Set from the argument, whatever the template holds, because later arrivals compare their
        // own index with it when they look for their place.
        e->employeeIndex = employeeIndex;
        placeByIndex<MartEmployee>(go->transform(), employees.get(), employeeIndex,
                                   [](const MartEmployee& other) { return other.employeeIndex; });
    }
    return go;
}

eng::GameObject* MartSceneManager::GeneratePorter(int porterIndex) {
    MartResourcePool* pool = MartResourcePool::inst();
    const std::string what = "porter " + std::to_string(porterIndex);
    if (!pool || porterIndex < 0 || porterIndex >= static_cast<int>(pool->porterPrefabs.size())) {
        eng::Log::warning("@MartSceneManager no template for " + what);
        return nullptr;
    }
    eng::GameObject* go =
        instantiateUnder(world(), pool->porterPrefabs[static_cast<std::size_t>(porterIndex)], porters.get(), what);
    // As with employees, an object lacking its porter part is still returned, but it gets no index
    // and is not sorted.
    if (MartPorter* p = go ? MartLaterSteps::PorterOf(*go) : nullptr) {
        p->porterIndex = porterIndex;
        placeByIndex<MartPorter>(go->transform(), porters.get(), porterIndex,
                                 [](const MartPorter& other) { return other.porterIndex; });
    }
    return go;
}

eng::GameObject* MartSceneManager::GenerateCustomerObject() {
    MartResourcePool* pool = MartResourcePool::inst();
    if (!pool || pool->customerPrefab.empty()) {
        // Warns once only, since AutoAddCustomer comes back here after every interval for as long
        // as the template is missing.
        if (!_warnedNoCustomerTemplate) eng::Log::warning("@MartSceneManager no template for customers");
        _warnedNoCustomerTemplate = true;
        return nullptr;
    }
    eng::GameObject* go = world().instantiate(pool->customerPrefab, customers.get());
    // Customers are not sorted as the staff are. Their child order is the order in which
    // SaveCustomers lists them.
    if (go && customerCreate) QelTransformExt::SyncGlobalPosAndFacing(go->transform(), *customerCreate);
    return go;
}

MartCustomer* MartSceneManager::GenerateCustomer() {
    eng::GameObject* go = GenerateCustomerObject();
    return go ? MartLaterSteps::CustomerOf(*go) : nullptr;
}

std::vector<MartCustomer*> MartSceneManager::GenerateCustomers(int cnt) {
    std::vector<MartCustomer*> out;
    // Does not look at the customer limit. A customer that cannot be made is skipped, so the
    // result may be shorter than cnt; zero or a negative cnt gives an empty list.
    for (int i = 0; i < cnt; ++i) {
        if (MartCustomer* c = GenerateCustomer()) {
            MartLaterSteps::StartCustomer(*c, nullptr);
            out.push_back(c);
        }
    }
    return out;
}

int MartSceneManager::GetCustomerIdx(MartCustomer* customer) {
    if (!customer) return -1;
    eng::Transform* box = customers.get();
    if (!box) return -1;
    // Counts raw children, including those being destroyed or without a customer part. The result
    // is therefore a child index and must not be used as an index into GetCustomers().
    for (int i = 0; i < box->childCount(); ++i)
        if (MartLaterSteps::CustomerOf(box->child(i)->gameObject()) == customer) return i;
    return -1;
}

int MartSceneManager::UnfinishedCustomerCnt() {
    int n = 0;
    // A person under "Customers" without its customer part still takes a place in the shop.
    for (eng::GameObject* go : childObjects(customers.get())) {
        MartCustomer* c = MartLaterSteps::CustomerOf(*go);
        if (!c || !MartLaterSteps::CustomerPackFinished(*c)) ++n;
    }
    return n;
}

int MartSceneManager::GetNeedAddCustomerCnt() {
    MartModel& model = MartModel::inst();
    // Below map 3 only tomatoes decide: once the customers' need reaches what can be sold, nobody
    // else comes. From map 3 on the wish pool decides, and an empty or absent pool stops new
    // arrivals.
    if (ParkourModel::inst().showMapId() < 3) {
        if (GameTool::GetCustomNeedItemCnt(MartItem::TOMATO) >= GameTool::GetCanSaleItemCntInScene(MartItem::TOMATO))
            return 0;
    } else if (!model.customerWishItemPoolInfo || model.customerWishItemPoolInfo->dicWishItemCnt.empty()) {
        return 0;
    }
    // With a limit of 5 and 4 unfinished customers, one more may come. With 7 unfinished, which
    // GenerateCustomers can bring about, the difference is -2 and becomes 0.
    return std::max(GetCustomerMax() - UnfinishedCustomerCnt(), 0);
}

std::size_t MartSceneManager::CustomerCapacity() {
    // Starts at 1 because GetCustomerMax admits one customer before any has been packed, whatever
    // the table says.
    int most = 1;
    for (const auto& [cnt, limit] : MartModel::inst().CUSTOMER_MAX) most = std::max(most, limit);
    return static_cast<std::size_t>(most);
}

int MartSceneManager::GetCustomerMax() {
    MartModel& model = MartModel::inst();
    if (!model.hasCustomerPacked()) return 1;
    // The unlock count must match a key exactly; any other count gets the largest limit in the
    // table. With limits 2 for count 1 and 4 for count 2, a count of 5 gives 4.
    auto it = model.CUSTOMER_MAX.find(model.GetProductionUnlockCnt());
    if (it != model.CUSTOMER_MAX.end()) return it->second;
    // Computed at the first miss and then kept, so the table must not change afterwards. Zero
    // means not computed yet.
    if (_customerMax == 0)
        for (const auto& [cnt, most] : model.CUSTOMER_MAX) _customerMax = std::max(_customerMax, most);
    return _customerMax;
}

int MartSceneManager::GetWishFullAndUnPackCustomerCnt() {
    int n = 0;
    for (MartCustomer* c : GetCustomers())
        if (MartLaterSteps::CustomerWishListFull(*c) && !MartLaterSteps::CustomerPackFinished(*c)) ++n;
    return n;
}

int MartSceneManager::GetPortersItemCnt(MartItem itemId) {
    const std::string tag = GameTool::ItemIdToBoxTag(itemId);
    int n = 0;
    for (MartPorter* p : GetPorters()) n += MartLaterSteps::PorterBoxCnt(*p, tag);
    return n;
}

void MartSceneManager::ClearPortersItem(MartItem itemId) {
    for (MartPorter* p : GetPorters()) MartLaterSteps::PorterClearItem(*p, itemId);
}

void MartSceneManager::AutoAddCustomer() {
    MartModel& model = MartModel::inst();
    if (!model.HasBuildingUnlock(MartBuilding::PRODUCT_TOMATO)) return;
    const double now = world().time().realtimeSinceStartup();
    // The time is compared first, which spares the walk over all customers on frames where none is
    // due. While nobody is needed the time is not moved on, so a place that frees up later is
    // filled at once.
    if (now < createCustomerTime || GetNeedAddCustomerCnt() <= 0) return;
    if (eng::GameObject* go = GenerateCustomerObject())
        if (MartCustomer* c = MartLaterSteps::CustomerOf(*go)) MartLaterSteps::StartCustomer(*c, nullptr);
    // Moved on even when no customer could be made, so a failure is retried once per interval and
    // not every frame.
    createCustomerTime = now + model.CUSTOMER_CREATE_INTV;
}

// ---------------------------------------------------------------------------------------------
// Saving

void MartSceneManager::SaveCustomers() {
    if (!_customersRestored) return;
    std::vector<CustomerSaveInfo> list;
    for (MartCustomer* c : GetCustomers()) {
        // Customers who have finished packing are left out, so they do not return at the next
        // start. When nobody is left an empty list is written, which clears the earlier customers.
        if (MartLaterSteps::CustomerPackFinished(*c)) continue;
        CustomerSaveInfo info;
        if (MartLaterSteps::CustomerSaveInfoOf(*c, info)) list.push_back(std::move(info));
    }
    SavedJson::Write(PrefsDef::CUSTOMERS_INFO, list);
}

void MartSceneManager::SaveEmployeeHandItems() {
    if (!_employeeHandsReadable) return;  // an unreadable record is kept as it is
    std::vector<std::vector<int>> hands;
    // An employee with empty hands still adds an entry; without it, those behind would get their
    // neighbour's goods at the next start.
    for (MartEmployee* e : GetEmployees()) hands.push_back(MartLaterSteps::EmployeeHandItems(*e));
    SavedJson::Write(PrefsDef::EMPLOYEE_HAND_ITEMS, hands);
}

void MartSceneManager::SavePorterHandItems() {
    if (!_porterHandsReadable) return;
    std::vector<std::vector<BoxItemInfo>> hands;
    for (MartPorter* p : GetPorters()) hands.push_back(MartLaterSteps::PorterHandItems(*p));
    SavedJson::Write(PrefsDef::PORTER_HAND_ITEMS, hands);
}

// ---------------------------------------------------------------------------------------------
// Wish pool

void MartSceneManager::InitCustomerWishItemPool() {
    MartModel& model = MartModel::inst();
    const int mapId = ParkourModel::inst().showMapId();
    // A pool made for the current map is kept, so the random shares below are drawn once per map
    // and not at every start.
    if (model.customerWishItemPoolInfo && model.customerWishItemPoolInfo->mapId == mapId) return;
    CustomerWishItemPoolInfo pool(mapId);

    // What the saved customers still want: a wish for 5 with 2 already taken leaves 3, summed per
    // item over all of them. It is deducted below because these customers come back and take their
    // goods outside the new pool.
    std::map<int, int> outstanding;
    for (const CustomerSaveInfo& customer : readSavedCustomers())
        for (const CustomWishItem& wish : customer.wishList) outstanding[wish.itemId] += wish.wishCnt - wish.cnt;
    auto owed = [&](MartItem item) {
        auto it = outstanding.find(static_cast<int>(item));
        return it == outstanding.end() ? 0 : it->second;
    };

    std::map<MartItem, int> weights;
    int total = 0;
    // Only the number of unlocked goods is used; the weights and the total are just outputs the
    // call demands.
    const int unlockedGoods = static_cast<int>(GameTool::GetUnlockedMartItems(weights, total).size());
    eng::Random& random = eng::Random::shared();

    for (MartItem good : model.lstBaseItem) {
        const MartBuilding standId = GameTool::GetProductBuildingIdByItem(good);
        if (!model.HasBuildingUnlock(standId)) continue;
        const MartBuilding shelfId = GameTool::GetShelfBuildingIdByItem(good);
        long long supply = 0;
        if (model.HasBuildingUnlock(shelfId)) {
            const int capacity = model.GetUpShelfCapacity(shelfId);
            if (model.GetUpShelfBoxCount(shelfId) == -1) {
                const int rewardBoxes = eng::Prefs::instance().getInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT,
                                                                      ParkourModel::inst().END_ROAD_SPRINT_INIT_PACKAGE);
                // For a box count of -1 the supply is estimated by sharing the reward boxes evenly
                // among the unlocked goods: 12 boxes of 6 over 3 goods give 24. The product is
                // formed in 64 bits, the division drops the remainder, and no unlocked goods gives
                // 0.
                supply = unlockedGoods > 0 ? static_cast<long long>(rewardBoxes) * capacity / unlockedGoods : 0;
            } else {
                // Counts what the truck carries plus what stands on the shelf: 4 on the truck at a
                // capacity of 6, with shelf boxes of 2 and 5, make 31.
                supply = static_cast<long long>(capacity) * GameTool::GetTruckMartItemCnt(good);
                for (const BoxItemInfo& box : model.GetShelfBoxInfoList(shelfId)) supply += box.cnt;
            }
        }
        const MartItem product = GameTool::GetConvertedItem(good);
        const MartBuilding tableId = GameTool::GetProductBuildingIdByItem(product);
        // With the product's table unlocked, half the supply is wished for as the good itself and
        // 0.5 to 0.7 of it as the product; otherwise the good alone takes 1.0 to 1.2. Either way
        // the wishes come to about 1.0 to 1.2 times the supply.
        const float factor = model.HasBuildingUnlock(tableId) ? 0.5f : random.range(1.0f, 1.2f);
        const long long wishGood = (supply > 0 ? static_cast<long long>(std::trunc(factor * supply)) : 0) +
                                   model.GetMartBuildingInst(standId).cnt0 - owed(good);
        // Example: supply 40 at factor 0.5 gives 20; with cnt0 at 3 and 5 still owed, 18 remain.
        // Zero or less adds no entry, so an empty map means nothing is left to wish for, which
        // GetNeedAddCustomerCnt relies on.
        if (wishGood > 0) pool.dicWishItemCnt[static_cast<int>(good)] = static_cast<int>(std::min<long long>(wishGood, INT32_MAX));

        const MartBuildingInst& table = model.GetMartBuildingInst(tableId);
        if (table.unlocked == 1) {
            const float r = random.range(0.5f, 0.7f);
            const long long wishProduct =
                table.cnt0 + static_cast<long long>(std::trunc(r * supply)) + table.cnt1 - owed(product);
            if (wishProduct > 0)
                pool.dicWishItemCnt[static_cast<int>(product)] = static_cast<int>(std::min<long long>(wishProduct, INT32_MAX));
        }
    }
    // Must come before the save, which takes no argument and works from the model.
    model.customerWishItemPoolInfo = std::move(pool);
    model.SaveCustomerWishItemPool();
}

// ---------------------------------------------------------------------------------------------
// Joystick and truck

void MartSceneManager::CheckJoystick() {
    eng::VirtualJoystick* joystick = stick.get();
    if (!joystick) return;
    MartPlayer* player = MartPlayer::inst();
    FollowPlayer* rig = cameraFollow.get();
    // The joystick is shown only while the camera follows the player and no modal window is on
    // top. The isShown tests below limit hide and show to actual changes, although this runs every
    // frame.
    const bool playerHasCamera = rig && player && rig->GetTarget() == &player->transform();
    if (!playerHasCamera || MartLaterSteps::TopWindowIsModal()) {
        if (joystick->isShown()) joystick->hide();
    } else if (!joystick->isShown()) {
        joystick->show();
    }
}

eng::Vec3 MartSceneManager::FetchMovingDirection() const {
    eng::VirtualJoystick* joystick = stick.get();
    if (!joystick || !joystick->isActive()) return eng::Vec3::zero();
    eng::Vec3 dir{joystick->horizontal(), 0, joystick->vertical()};
    // The threshold avoids dividing by a length near zero. Axes of 0.3 and 0.4 have length 0.5 and
    // become 0.6 and 0.8, so the result tells the direction but not how far the stick is pushed.
    if (dir.length() > 0.00001f) dir = dir.normalized();
    return dir;
}

void MartSceneManager::RedriveTruck() {
    // Does nothing while the truck is still unloading, so a delivery under way is not restarted.
    if (MartLaterSteps::TruckFinishedUnloading()) MartLaterSteps::InitTruck();
}

// ---------------------------------------------------------------------------------------------
// Events

void MartSceneManager::OnUnlockVipEmployee() {
    // During play there is no delayed start to wait for, so the employee is started right here
    // with nothing to restore. It appears at the customers' entrance, unlike in onStart, where it
    // is put at its own spot.
    eng::GameObject* go = GenerateEmployee(MartModel::inst().VIP_EMPLOYEE_INDEX);
    if (!go) return;
    if (MartEmployee* e = MartLaterSteps::EmployeeOf(*go)) MartLaterSteps::StartEmployee(*e, nullptr, false);
    if (eng::Transform* entry = customerEnterArea.get()) go->transform().setPosition(entry->position());
    go->transform().setRotation(eng::Quat::euler({0, 180, 0}));
}

void MartSceneManager::OnDiamondConvertMoney(int money) {
    (void)money;  // credited by the exchange itself; this is the picture of it
    MartPlayer* player = MartPlayer::inst();
    MartResourcePool* pool = MartResourcePool::inst();
    if (!player || !pool || pool->moneyPool.empty()) return;
    eng::Random& random = eng::Random::shared();
    // Picks a point on the ground plane 1 to 3 units from the player. Angle 0 and distance 2, for
    // example, put the heap 2 units along x.
    const float angle = random.range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float distance = random.range(1.0f, 3.0f);
    const eng::Vec3 at = player->transform().position() +
                         eng::Vec3{std::cos(angle) * distance, 0, std::sin(angle) * distance};
    eng::GameObject* heap = world().instantiate(pool->moneyPool, at, eng::Quat::identity());
    if (!heap) return;
    // Copied because setParent below takes the bills out of the heap's own child list while they
    // are being walked.
    std::vector<eng::Transform*> bills(heap->transform().children().begin(), heap->transform().children().end());
    IPackage* body = player->BodyMoneyPackage();
    // Spreads the bills over 1.5 in equal steps: with 10 bills the step is 0.15 and the last one
    // gets 1.35. The test for an empty heap avoids a division by zero.
    const float gap = bills.empty() ? 0.0f : 1.5f / static_cast<float>(bills.size());
    int i = 0;
    for (auto it = bills.rbegin(); it != bills.rend(); ++it, ++i) {
        eng::Transform* bill = *it;
        // Takes the bill out of the heap first, so destroying the heap at the end does not take
        // the bills with it.
        bill->setParent(nullObj.get());
        const int slot = body ? body->Push(bill, PushStyle::LINEAR, gap * static_cast<float>(i)) : -1;
        // A bill that got no slot and is not moving would stay under nullObj for good, so it is
        // destroyed. One that is still tweening is left alone.
        if (slot < 0 && !eng::isTweening(*bill)) world().destroy(&bill->gameObject());
    }
    world().destroy(heap);
}

// ---------------------------------------------------------------------------------------------
// Developer helpers

void MartSceneManager::TestAddMoney() { MartModel::inst().AddMoney(10); }

void MartSceneManager::TestTruckAdd(MartItem item) {
    GameTool::AddTruckItemCnt(item, 10);
    MartModel::inst().SaveTruckItemInfo();
    // Takes effect at once only if the truck has finished unloading; otherwise the goods just stay
    // counted and saved.
    RedriveTruck();
}

void MartSceneManager::TestTruckAddTomato() { TestTruckAdd(MartItem::TOMATO); }
void MartSceneManager::TestTruckAddEgg() { TestTruckAdd(MartItem::EGG); }
void MartSceneManager::TestTruckAddSteak() { TestTruckAdd(MartItem::STEAK); }
void MartSceneManager::TestTruckAddOrange() { TestTruckAdd(MartItem::ORANGE); }
void MartSceneManager::TestTruckAddFlour() { TestTruckAdd(MartItem::FLOUR); }
void MartSceneManager::TestTruckAddChicken() { TestTruckAdd(MartItem::CHICKEN); }
void MartSceneManager::TestTruckAddLettuce() { TestTruckAdd(MartItem::LETTUCE); }
void MartSceneManager::TestTruckAddMilk() { TestTruckAdd(MartItem::MILK); }
void MartSceneManager::TestTruckAddSpaghetti() { TestTruckAdd(MartItem::SPAGHETTI); }

void MartSceneManager::TestAddEmployee(int employeeIndex, MartBuilding unlockEmployeeBuilding) {
    // Only makes the person and does not unlock the area, so the employee is not made again at the
    // next start unless the area is unlocked by other means.
    eng::GameObject* go = GenerateEmployee(employeeIndex);
    if (!go) return;
    if (MartEmployee* e = MartLaterSteps::EmployeeOf(*go)) MartLaterSteps::StartEmployee(*e, nullptr, true);
    if (eng::Transform* host = MartLaterSteps::SlotHost(unlockEmployeeBuilding))
        QelTransformExt::SyncGlobalPosAndFacing(go->transform(), *host);
}

// The index and area pairs here must match kEmployeeSpots, or the test employee would stand at
// another one's place.
void MartSceneManager::TestAddEmployee1() { TestAddEmployee(0, MartBuilding::AREA_HIRE_EMPLOYEE); }
void MartSceneManager::TestAddEmployee2() { TestAddEmployee(1, MartBuilding::AREA_HIRE_EMPLOYEE2); }
void MartSceneManager::TestAddEmployee3() { TestAddEmployee(2, MartBuilding::AREA_HIRE_EMPLOYEE3); }
