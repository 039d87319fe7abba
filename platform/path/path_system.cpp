/*
 * Queues path searches and answers a limited number of them per onInput pass, in the order they
 * were asked. Each search goes to a grid chosen by its start point. Grids and request owners are
 * held as handles, so either may vanish while still listed; they are checked at the time of use.
 */
#include "platform/path/path_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/path/path_grid.h"

namespace eng {

PathRequestId PathSystem::request(const PathQuery& query, PathCallback callback, Handle<Component> owner) {
    PathRequestId id = nextId_++;
    // 0 means no request, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    // Remembered now, because an owner that died later would otherwise look like a request made
    // without one.
    bool owned = owner.alive();
    queue_.push_back({id, query, std::move(callback), owner, owned});
    return id;
}

void PathSystem::cancel(PathRequestId id) {
    if (id == 0) return;
    auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Request& r) { return r.id == id; });
    if (it != queue_.end()) queue_.erase(it);
}

bool PathSystem::pending(PathRequestId id) const {
    return id != 0 && std::any_of(queue_.begin(), queue_.end(), [id](const Request& r) { return r.id == id; });
}

void PathSystem::addGrid(PathGrid* grid) {
    Handle<PathGrid> h(grid);
    if (std::find(grids_.begin(), grids_.end(), h) == grids_.end()) grids_.push_back(h);
}

void PathSystem::removeGrid(PathGrid* grid) {
    // Also sweeps out handles whose grid is already gone.
    grids_.erase(std::remove_if(grids_.begin(), grids_.end(),
                                [grid](const Handle<PathGrid>& h) { return !h.alive() || h.get() == grid; }),
                 grids_.end());
}

// The first active grid containing p wins; failing that, the first active one, whose findPath may
// still snap the start onto it.
PathGrid* PathSystem::gridFor(Vec3 p) const {
    PathGrid* first = nullptr;
    for (auto& h : grids_) {
        PathGrid* g = h.get();
        if (!g || !g->isActiveAndEnabled()) continue;
        if (g->contains(p)) return g;
        if (!first) first = g;
    }
    return first;
}

void PathSystem::scanAll() {
    for (auto& h : grids_)
        if (PathGrid* g = h.get(); g && g->isActiveAndEnabled()) g->scan();
}

Path PathSystem::findPath(const PathQuery& query) {
    PathGrid* grid = gridFor(query.from);
    if (!grid) {
        if (!warnedNoGrid_) Log::warning("path search without a PathGrid in the scene: no path");
        warnedNoGrid_ = true;
        return {};
    }
    return grid->findPath(query);
}

void PathSystem::onInput() {
    // Only what was queued before this pass: a callback that asks again waits for the next frame.
    std::size_t budget = std::min(queue_.size(), static_cast<std::size_t>(std::max(1, maxSearchesPerFrame)));
    // With 10 queued and a limit of 4, six wait for later passes. The empty check is needed
    // because a callback may cancel other requests.
    while (budget-- > 0 && !queue_.empty()) {
        // Taken off the queue before the callback runs, since the callback may add or cancel
        // requests, and pending() is already false for this one.
        Request r = std::move(queue_.front());
        queue_.pop_front();
        if (r.owned) {
            // Gone, or going at the end of this frame: nobody is left to use the answer.
            Component* owner = r.owner.get();
            if (!owner || owner->isBeingDestroyed() || owner->gameObject().isBeingDestroyed()) continue;
        }
        Path path = findPath(r.query);
        if (!r.callback) continue;
        // One failing callback must not keep the remaining requests from being answered.
        try {
            r.callback(path);
        } catch (const std::exception& e) {
            Log::error(std::string("path callback failed: ") + e.what());
        } catch (...) {
            Log::error("path callback failed: unknown exception");
        }
    }
}

// Owned requests stay queued; onInput discards them once their owner is gone.
void PathSystem::onSceneUnloading() {
    // A request without an owner may call into the scene that is going away.
    std::erase_if(queue_, [](const Request& r) { return !r.owned; });
}

}  // namespace eng
