#pragma once
// Walks its object along a grid path: each update moves the transform toward the next point at
// maxSpeed (in the ground plane; the object keeps its height) and turns it toward the way it moves.
// Give it a destination and it finds its own path, again every repathRate seconds; or hand it a
// ready path (a Seeker's answer).
#include <limits>

#include "platform/core/component.h"
#include "platform/path/path_system.h"
#include "platform/path/path_types.h"

namespace eng {

class PathFollower final : public Component {
public:
    // --- scene data
    bool canMove = true;            // off: stays put, keeps its path
    bool canSearch = true;          // seeks a path to the destination by itself
    float maxSpeed = 3.5f;          // units per second
    float repathRate = 0.5f;        // seconds between searches while a destination is set
    float endReachedDistance = 0.2f;  // the end counts as reached this near (it still walks to it)
    bool enableRotation = true;
    float rotationSpeed = 720.0f;   // degrees per second
    bool acceptPartialPath = false;  // an unreachable destination: walk to the nearest reachable node

    // Sets where to go; a new destination (moved by more than 1 cm) is searched for at once.
    void setDestination(Vec3 destination);
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination (the current path stays).
    void clearDestination() { hasDestination_ = false; }
    // Searches for the destination now (answered at the start of the next frame).
    void searchPath();

    // Follows a ready path (a Seeker's answer) from the point on it nearest to the object; a failed
    // one clears the path. It replaces the destination too: the follower stops seeking on its own
    // until a destination is set again.
    void setPath(const Path& path);
    void clearPath();
    const Path& path() const { return path_; }

    bool hasPath() const { return path_.found(); }
    bool pathPending() const;
    // Has a path and is within endReachedDistance of its end.
    bool reachedEndOfPath() const { return hasPath() && remainingDistance() <= endReachedDistance; }
    // Along the rest of the path; infinity without a path.
    float remainingDistance() const;
    // The point it walks toward; its own position without a path.
    Vec3 steeringTarget() const;
    // Displacement per second of the last update.
    Vec3 velocity() const { return velocity_; }

    // Moves by `delta` at once, ignoring the grid: the caller has chosen the way.
    void move(Vec3 delta);
    // Puts the object at `position`; its path no longer fits, so it is dropped (and sought again
    // when there is a destination).
    void teleport(Vec3 position);

    void onDisable() override;
    void onUpdate() override;

private:
    void cancelSearch();
    void follow(const Path& path);

    Path path_;
    std::size_t next_ = 1;  // index of the point walked toward
    Vec3 destination_{};
    bool hasDestination_ = false;
    Vec3 searchedFor_{};
    bool searchedOnce_ = false;
    double lastSearch_ = -std::numeric_limits<double>::infinity();
    PathRequestId pending_ = 0;
    Vec3 velocity_{};
};

}  // namespace eng
