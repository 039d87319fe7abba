#include "mart/register_mart_components.h"

#include "mart/register_m1.h"
#include "mart/register_m2.h"
#include "mart/register_m3.h"

void registerMartComponents() {
    registerMartM1Components();
    registerMartM2Components();
    registerMartM3Components();
}
