#pragma once
// Registers the customers', the checkout's and the box's component types and the customer
// behaviour-tree tasks.
void registerMartCustomerComponents();
