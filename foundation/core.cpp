/*
 * Keeps one live Core, which passes each frame's deltaTime to TimeManager and records its creating
 * thread for IsMainThread.
 */
#include "foundation/core.h"

#include "foundation/time_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

bool Core::IsMainThread() {
    std::thread::id main = mainThread_.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

void Core::onCreate() {
    Core* current = inst_.get();
    if (current && current != this) {
        world().destroy(&gameObject());
        return;
    }
    inst_ = eng::Handle<Core>(this);
    world().dontDestroyOnLoad(&gameObject());
    mainThreadID = std::this_thread::get_id();
    mainThread_.store(mainThreadID);
}

void Core::onUpdate() { TimeManager::Update(world().time().deltaTime); }

void Core::onDestroy() {
    // A rejected second copy is destroyed too; this check keeps it from clearing the live
    // instance's handle and thread id.
    if (inst_.get() == this) {
        inst_.reset();
        mainThread_.store(std::thread::id());
    }
}
