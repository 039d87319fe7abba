#pragma once
// The path facility of a world: knows the active grids and runs queued searches at the start of
// each frame (onInput), before any behaviour's update, so that a search asked for during one frame
// is answered before the next frame's updates.
#include <deque>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world.h"
#include "platform/path/path_types.h"

namespace eng {

class PathGrid;

using PathRequestId = unsigned;

class PathSystem final : public System {
public:
    explicit PathSystem(World& world) : System(world) {}

    // Searches queued per frame at most; the rest wait for later frames, in order.
    int maxSearchesPerFrame = 64;

    // Queues a search. The callback runs at the start of a later frame, unless the request was
    // cancelled or `owner` (when given) is gone by then. Returns the request's id (never 0).
    PathRequestId request(const PathQuery& query, PathCallback callback, Handle<Component> owner = {});
    void cancel(PathRequestId id);
    bool pending(PathRequestId id) const;
    std::size_t pendingCount() const { return queue_.size(); }

    // Searches now on the grid for the query's start; Failed without a grid.
    Path findPath(const PathQuery& query);
    // The first active grid whose rectangle holds p, else the first active grid; none without one.
    PathGrid* gridFor(Vec3 p) const;
    void scanAll();

    // Grids register themselves while enabled.
    void addGrid(PathGrid* grid);
    void removeGrid(PathGrid* grid);

    void onInput() override;
    void onSceneUnloading() override;

private:
    struct Request {
        PathRequestId id;
        PathQuery query;
        PathCallback callback;
        Handle<Component> owner;
        bool owned;
    };
    std::deque<Request> queue_;
    std::vector<Handle<PathGrid>> grids_;
    PathRequestId nextId_ = 1;
    bool warnedNoGrid_ = false;
};

}  // namespace eng
