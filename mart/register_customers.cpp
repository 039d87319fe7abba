/*
 * Registers the components of a customer's visit, then the behaviour-tree tasks. A program that
 * also runs the staff registration calls registerCustomerTasks twice, so that function has to stay
 * repeatable.
 */
#include "mart/register_customers.h"

#include "mart/BoxControl.h"
#include "mart/CheckoutControl.h"
#include "mart/CustomerTasks.h"
#include "mart/MartCustomer.h"
#include "mart/PositionArea.h"
#include "mart/TriggerDelegate.h"
#include "platform/anim/animator.h"
#include "platform/core/component_registry.h"

void registerMartCustomerComponents() {
    auto& r = eng::ComponentRegistry::instance();
    // The first two members come from GameCharacter. They are spelled out because the addCharacter
    // template is local to the characters' source file; a new shared character field must be added
    // in both places.
    r.add<MartCustomer>("MartCustomer")
        .field("charType", &GameCharacter::charType)
        .field("_skin", &GameCharacter::_skin)
        .field("_headIcon", &MartCustomer::_headIcon);
    r.add<PositionArea>("PositionArea").field("_arrGridPos", &PositionArea::_arrGridPos);
    r.add<BoxControl>("BoxControl").field("animator", &BoxControl::animator).field("initState", &BoxControl::initState);
    r.add<CheckoutControl>("CheckoutControl")
        .field("buildingId", &CheckoutControl::buildingId)
        .field("queuingArea", &CheckoutControl::queuingArea)
        .field("employeePos", &CheckoutControl::employeePos)
        .field("lookatPos", &CheckoutControl::lookatPos)
        .field("checkoutTrigger", &CheckoutControl::checkoutTrigger)
        .field("progress", &CheckoutControl::progress);
    registerCustomerTasks();
}
