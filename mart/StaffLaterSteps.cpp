// The MartLaterSteps entries that the employees and porters fill.
#include <string>

#include "mart/GameTool.h"
#include "mart/MartEmployee.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPorter.h"
#include "mart/MartSceneManager.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace MartLaterSteps {

// Lets other supermarket code count, clear, save and start what employees and porters carry. The
// scene-wide calls go through MartSceneManager and count zero or do nothing while it has no
// instance. The per-person calls forward to the object they are given. StartEmployee and
// StartPorter turn saved JSON into a hand package before they call Init.
int EmployeesHandItemCnt(std::string_view itemTag) {
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return 0;
    int n = 0;
    for (MartEmployee* e : mgr->GetEmployees())
        if (IPackage* hand = e->package.get()) n += hand->GetItemCnt(itemTag);
    return n;
}

int PortersBoxCnt(std::string_view boxTag) {
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return 0;
    int n = 0;
    for (MartPorter* p : mgr->GetPorters()) n += p->BoxCnt(boxTag);
    return n;
}

void ClearPortersItem(MartItem item) {
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->ClearPortersItem(item);
}

void SavePorterHandItems() {
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->SavePorterHandItems();
}

MartEmployee* EmployeeOf(eng::GameObject& go) { return go.getComponent<MartEmployee>(); }

MartPorter* PorterOf(eng::GameObject& go) { return go.getComponent<MartPorter>(); }

// A null savedHand skips the recovery, while JSON that is not an array still recovers, with an
// empty list. Entries that are not integers are dropped: [3, "x", 5] gives 3 and 5.
void StartEmployee(MartEmployee& employee, const eng::Json* savedHand, bool enteredMart) {
    if (savedHand) {
        std::vector<int> items;
        if (savedHand->is_array())
            for (const eng::Json& v : *savedHand)
                if (v.is_number_integer()) items.push_back(v.get<int>());
        employee.RecoverHandPackage(items);
    }
    // Set ahead of Init, so that Init runs with the flag already in place.
    employee.enteredMart = enteredMart;
    employee.Init();
}

std::vector<int> EmployeeHandItems(MartEmployee& employee) { return employee.GetHandItems(); }

// Entries with an integer "id" become records of one box, and equal ids are not merged: two
// entries of id 7 give two records of count 1.
void StartPorter(MartPorter& porter, const eng::Json* savedHand) {
    if (savedHand) {
        std::vector<BoxItemInfo> boxes;
        if (savedHand->is_array())
            for (const eng::Json& v : *savedHand)
                if (v.is_object() && v.contains("id") && v["id"].is_number_integer())
                    boxes.push_back({v["id"].get<int>(), 1});
        porter.RecoverHandPackage(boxes);
    }
    porter.Init();
}

std::vector<BoxItemInfo> PorterHandItems(MartPorter& porter) { return porter.GetHandItems(); }

int PorterBoxCnt(MartPorter& porter, std::string_view boxTag) { return porter.BoxCnt(boxTag); }

void PorterClearItem(MartPorter& porter, MartItem item) { porter.ClearItem(item); }

// A GameCharacter that is not a MartEmployee fails the cast and is left alone.
void EmployeePlayPackAnimation(GameCharacter& employee) {
    if (auto* e = dynamic_cast<MartEmployee*>(&employee)) e->PlayPackAnimation();
}

}  // namespace MartLaterSteps
