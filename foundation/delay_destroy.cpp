#include "foundation/delay_destroy.h"

#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace {

eng::Routine destroyAfter(DelayDestroy* self, float seconds) {
    co_await eng::waitSeconds(seconds);
    // The routine is dropped with its host, so `self` is alive whenever this line runs.
    self->world().destroy(&self->gameObject());
}

}  // namespace

void DelayDestroy::onStart() { startRoutine(destroyAfter(this, delayTime)); }
