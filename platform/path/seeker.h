#pragma once
// Asks the path facility for a path on behalf of its object. Searches are queued and answered at
// the start of the next frame; a new search replaces one still waiting, and a seeker that is
// disabled or destroyed gets no answer.
#include "platform/core/component.h"
#include "platform/path/path_system.h"
#include "platform/path/path_types.h"

namespace eng {

class Seeker final : public Component {
public:
    // An unreachable target gives the way to the nearest reachable node instead of no path.
    bool acceptPartial = false;

    // Starts a search from `from` to `to`. The callback gets the result; without a callback the
    // result goes to the object's PathFollower, if it has one.
    void startPath(Vec3 from, Vec3 to, PathCallback callback = {});
    void cancel();
    // No search is waiting.
    bool isDone() const;
    // The last answer (Failed before the first).
    const Path& lastPath() const { return last_; }

    void onDisable() override { cancel(); }

private:
    PathRequestId pending_ = 0;
    Path last_;
};

}  // namespace eng
