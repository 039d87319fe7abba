/*
 * Registers the employee and the porter, then the tasks that their behaviour trees are built from.
 */
#include "mart/register_staff.h"

#include "mart/CustomerTasks.h"
#include "mart/EmployeeTasks.h"
#include "mart/MartEmployee.h"
#include "mart/MartPorter.h"
#include "mart/PorterTasks.h"
#include "platform/core/component_registry.h"

void registerMartStaffComponents() {
    auto& r = eng::ComponentRegistry::instance();
    // The two chains are alike except for the index key. They share no template, so a field meant
    // for both employees and porters has to be added to each chain.
    r.add<MartEmployee>("MartEmployee")
        .field("charType", &GameCharacter::charType)
        .field("_skin", &GameCharacter::_skin)
        .field("speedUpgradeType", &MartEmployee::speedUpgradeType)
        .field("carryUpgradeType", &MartEmployee::carryUpgradeType)
        .field("employeeIndex", &MartEmployee::employeeIndex);
    r.add<MartPorter>("MartPorter")
        .field("charType", &GameCharacter::charType)
        .field("_skin", &GameCharacter::_skin)
        .field("speedUpgradeType", &MartPorter::speedUpgradeType)
        .field("carryUpgradeType", &MartPorter::carryUpgradeType)
        .field("porterIndex", &MartPorter::porterIndex);
    // The staff trees use the shared walking steps and building-list variables too.
    registerCustomerTasks();
    registerEmployeeTasks();
    registerPorterTasks();
}
