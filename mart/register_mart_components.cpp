/*
 * Runs four registration groups in turn: scene companions, containers, characters and the
 * suitcase; other groups have their own functions.
 */
#include "mart/register_mart_components.h"

#include "mart/register_scene_companions.h"
#include "mart/register_containers.h"
#include "mart/register_characters.h"
#include "mart/register_suitcase.h"

void registerMartComponents() {
    registerMartSceneCompanionComponents();
    registerMartContainerComponents();
    registerMartCharacterComponents();
    registerMartSuitcaseComponents();
}
