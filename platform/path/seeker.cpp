/*
 * Passes a seeker's searches to the world's PathSystem and brings each answer back to the caller's
 * callback or, without one, to the PathFollower on the same object. The id in pending_ links
 * request and answer, and zero means that nothing is awaited.
 */
#include "platform/path/seeker.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/path/path_follower.h"

namespace eng {

void Seeker::startPath(Vec3 from, Vec3 to, PathCallback callback) {
    cancel();
    PathSystem& paths = world().ensureSystem<PathSystem>();
    Handle<Seeker> self(this);
    PathQuery query{from, to, acceptPartial};
    pending_ = paths.request(
        query,
        [self, cb = std::move(callback)](const Path& path) {
            Seeker* s = self.get();
            if (!s) return;
            // Cleared before the callback runs, so that a startPath() made inside it keeps its own
            // new id.
            s->pending_ = 0;
            s->last_ = path;
            if (cb) cb(path);
            else if (auto* follower = s->getComponent<PathFollower>()) follower->setPath(path);
        },
        Handle<Component>(this));
}

void Seeker::cancel() {
    if (pending_ == 0) return;
    if (auto* paths = world().system<PathSystem>()) paths->cancel(pending_);
    pending_ = 0;
}

bool Seeker::isDone() const {
    if (pending_ == 0) return true;
    auto* paths = world().system<PathSystem>();
    return !paths || !paths->pending(pending_);
}

}  // namespace eng
