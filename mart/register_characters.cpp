/*
 * Binds scene-data keys to members of the two character types and the scene manager. A shared
 * template registers the fields both characters have and returns the builder, so MartPlayer's own
 * fields are chained after it. The keys are strings apart from the members, so renaming a member
 * leaves scenes readable, while changing a key needs the same change in scene data.
 */
#include "mart/register_characters.h"

#include "foundation/follow_player.h"
#include "mart/GameCharacter.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "mart/PlayerMoneyStacker.h"
#include "platform/core/component_registry.h"
#include "platform/input/virtual_joystick.h"

namespace {

// T must derive from GameCharacter, because the member pointers belong to that class.
template <class T>
eng::ComponentTypeBuilder<T> addCharacter(const char* name) {
    return eng::ComponentRegistry::instance()
        .add<T>(name)
        .field("charType", &GameCharacter::charType)
        .field("_skin", &GameCharacter::_skin);
}

}  // namespace

void registerMartCharacterComponents() {
    addCharacter<GameCharacter>("GameCharacter");
    addCharacter<MartPlayer>("MartPlayer")
        .field("moneyStacker", &MartPlayer::moneyStacker)
        .field("headIcon", &MartPlayer::headIcon);
    eng::ComponentRegistry::instance()
        .add<MartSceneManager>("MartSceneManager")
        .field("cameraFollow", &MartSceneManager::cameraFollow)
        .field("stick", &MartSceneManager::stick)
        .field("astarPath", &MartSceneManager::astarPath)
        .field("nullObj", &MartSceneManager::nullObj)
        .field("market", &MartSceneManager::market)
        .field("vipEmployeeArea", &MartSceneManager::vipEmployeeArea)
        .field("playerBorn0", &MartSceneManager::playerBorn0)
        .field("playerBorn1", &MartSceneManager::playerBorn1);
}
