#pragma once
// The driver of the supermarket scene. It restores the staff and the customers who were in the shop,
// builds the customers' wish pool, and 0.1 s later starts the rest of the scene in a fixed order
// (heads-up display, camera, slots, shelves, path finder, player, staff, customers, truck, suitcase,
// guide). From then on it adds customers when one is due and hides the joystick while the camera or
// a modal window has the player's attention. It owns the scene anchors and the containers under
// which all people live; characters, containers and guide tasks reach them through inst().
//
// Scene data fields: "cameraFollow" (ref to the camera rig's FollowPlayer), "stick" (ref to the
// VirtualJoystick), "astarPath" (ref to the path finder object, activated at start), "nullObj" (ref
// to the holder of loose goods and bills), "market" (ref to the shop; holds "CustomerCreate" and
// "CustomerEnterArea"), "vipEmployeeArea" (ref to the fourth employee's spot), "playerBorn0" and
// "playerBorn1" (refs to the player's born points before and from runner map 3).
// Found by name at creation: the scene objects "Customers", "Employees" and "Porters", and the
// market's children "CustomerCreate" and "CustomerEnterArea".
#include <string>
#include <vector>

#include "foundation/singleton_mono_base.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "state/MartEnums.h"

class FollowPlayer;
class CheckoutControl;
class MartEmployee;
class MartPorter;
class MartCustomer;
namespace eng {
class GameObject;
class VirtualJoystick;
}  // namespace eng

class MartSceneManager : public SingletonMonoBase<MartSceneManager> {
public:
    // --- scene references
    eng::Handle<FollowPlayer> cameraFollow;
    eng::Handle<eng::VirtualJoystick> stick;
    eng::Handle<eng::GameObject> astarPath;
    // Neutral parent for goods and bills between containers.
    eng::Handle<eng::Transform> nullObj;
    // Set by the checkout itself when it starts.
    eng::Handle<CheckoutControl> checkoutCtrl;
    eng::Handle<eng::Transform> market;
    eng::Handle<eng::Transform> vipEmployeeArea;
    eng::Handle<eng::Transform> playerBorn0;
    eng::Handle<eng::Transform> playerBorn1;
    // Found at creation.
    eng::Handle<eng::Transform> customerCreate;
    eng::Handle<eng::Transform> customerEnterArea;
    eng::Handle<eng::Transform> customers;
    eng::Handle<eng::Transform> employees;
    eng::Handle<eng::Transform> porters;

    // --- own state
    bool inited = false;           // the delayed start has run
    double createCustomerTime = 0;  // real time before which no customer is added
    int _customerMax = 0;          // cached largest customer limit; 0 until first needed

    // The delay between the scene's start and the rest of the start.
    static constexpr float SCENE_START_DELAY = 0.1f;

    // --- people, in child order of their containers
    std::vector<MartEmployee*> GetEmployees();
    std::vector<MartPorter*> GetPorters();
    std::vector<MartCustomer*> GetCustomers();
    // Creates employee template `employeeIndex` under "Employees"; not started. None when the
    // template is missing.
    eng::GameObject* GenerateEmployee(int employeeIndex);
    eng::GameObject* GeneratePorter(int porterIndex);
    // Creates the customer template under "Customers" at CustomerCreate; not started.
    MartCustomer* GenerateCustomer();
    std::vector<MartCustomer*> GenerateCustomers(int cnt);
    // The customer's child index; -1 when it is not under "Customers".
    int GetCustomerIdx(MartCustomer* customer);
    // How many customers may still come now.
    int GetNeedAddCustomerCnt();
    int GetCustomerMax();
    // The most customers the full shop holds; restoring stops there.
    static std::size_t CustomerCapacity();
    int GetWishFullAndUnPackCustomerCnt();
    int GetPortersItemCnt(MartItem itemId);
    void ClearPortersItem(MartItem itemId);

    // --- saving
    void SaveCustomers();
    void SaveEmployeeHandItems();
    void SavePorterHandItems();

    void RedriveTruck();
    // The player's walking direction: the joystick's axes as x and z of a unit vector; zero when the
    // joystick is hidden or centred.
    eng::Vec3 FetchMovingDirection() const;
    void InitCustomerWishItemPool();

    // The rest of the start, run SCENE_START_DELAY after the scene's start.
    void OnSceneStart();
    // Per-frame work once inited.
    void CheckJoystick();
    void AutoAddCustomer();

    // --- developer helpers (no caller in the game)
    void TestAddMoney();
    void TestTruckAddTomato();
    void TestTruckAddEgg();
    void TestTruckAddSteak();
    void TestTruckAddOrange();
    void TestTruckAddFlour();
    void TestTruckAddChicken();
    void TestTruckAddLettuce();
    void TestTruckAddMilk();
    void TestTruckAddSpaghetti();
    void TestAddEmployee(int employeeIndex, MartBuilding unlockEmployeeBuilding);
    void TestAddEmployee1();
    void TestAddEmployee2();
    void TestAddEmployee3();

    // --- event handlers
    void OnUnlockVipEmployee();
    void OnDiamondConvertMoney(int money);

    // --- hooks
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void onAppPause(bool paused) override;
    void onAppFocus(bool focused) override;
    void onAppQuit() override;

private:
    void TestTruckAdd(MartItem item);
    // The customer template made under "Customers" at CustomerCreate; none without a template.
    eng::GameObject* GenerateCustomerObject();
    // People under "Customers" whose packing is not finished.
    int UnfinishedCustomerCnt();
    // Authoring checks run at start; they throw with the offending object's name.
    void ValidateScene();
    // The saved customers could not all be made again (no template): their record is then kept
    // rather than overwritten with the shorter list.
    bool _customersRestored = true;
    // A saved hands record that could not be read is kept: the staff start empty-handed and their
    // hands are not written over it during this visit.
    bool _employeeHandsReadable = true;
    bool _porterHandsReadable = true;
    bool _warnedNoCustomerTemplate = false;
};
