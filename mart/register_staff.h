#pragma once
// The employees' and porters' components and their behaviour-tree tasks.
void registerMartStaffComponents();
