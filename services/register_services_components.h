#pragma once
// Registers the services' boot components and hands the language pick its country source.
void registerServicesComponents();
