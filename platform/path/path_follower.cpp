/*
 * Turns a destination or a ready path into motion. searchPath queues a query with the PathSystem,
 * the answer arrives in follow, and onUpdate spends each frame's travel along the stored points.
 * next_ is the cursor shared by all of this: follow sets it, onUpdate advances it, and the
 * distance and steering queries read it. At most one request is outstanding, its id in pending_,
 * and a new search cancels the one before.
 */
#include "platform/path/path_follower.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace eng {

namespace {
constexpr float kDestinationMoved = 0.01f;

// Nearest point to p on segment a-b in the ground plane, as a fraction of the segment.
float segmentFraction(Vec3 p, Vec3 a, Vec3 b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float len2 = dx * dx + dz * dz;
    // A segment without length counts as its own end, which also keeps the division below away
    // from zero.
    if (len2 < 1e-12f) return 1.0f;
    // For a = (0, 0), b = (4, 0) and p = (1, 3) in x and z this is 4 / 16 = 0.25.
    return clamp01(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2);
}
}  // namespace

void PathFollower::setDestination(Vec3 destination) {
    // Compared before destination_ is overwritten. A target creeping by less than the threshold
    // per call starts no search here; onUpdate catches it by comparing with searchedFor_.
    bool changed = !hasDestination_ || distanceXZ(destination, destination_) > kDestinationMoved;
    destination_ = destination;
    hasDestination_ = true;
    if (changed && canSearch) searchPath();
}

void PathFollower::searchPath() {
    if (!hasDestination_) return;
    // Otherwise the older answer could still arrive and replace the newer path.
    cancelSearch();
    PathSystem& paths = world().ensureSystem<PathSystem>();
    // The callback runs in a later pass, when this component may be gone, so it holds a handle and
    // not `this`.
    Handle<PathFollower> self(this);
    searchedFor_ = destination_;
    searchedOnce_ = true;
    lastSearch_ = world().time().time;
    PathQuery query{transform().position(), destination_, acceptPartialPath};
    pending_ = paths.request(
        query,
        [self](const Path& path) {
            if (PathFollower* f = self.get()) {
                f->pending_ = 0;
                f->follow(path);
            }
        },
        Handle<Component>(this));
}

void PathFollower::cancelSearch() {
    if (pending_ == 0) return;
    if (auto* paths = world().system<PathSystem>()) paths->cancel(pending_);
    pending_ = 0;
}

bool PathFollower::pathPending() const {
    if (pending_ == 0) return false;
    auto* paths = world().system<PathSystem>();
    return paths && paths->pending(pending_);
}

// Dropping the destination keeps onUpdate from searching over this path, and cancelling keeps a
// queued answer from replacing it.
void PathFollower::setPath(const Path& path) {
    hasDestination_ = false;
    cancelSearch();
    follow(path);
}

void PathFollower::follow(const Path& path) {
    if (!path.found()) {
        clearPath();
        return;
    }
    path_ = path;
    // The object has walked on since the search began: pick up the path at the nearest point of
    // its segments rather than turning back to its start.
    Vec3 pos = transform().position();
    std::size_t bestSegment = 0;
    float bestD = INFINITY;
    for (std::size_t i = 0; i + 1 < path_.points.size(); ++i) {
        Vec3 a = path_.points[i], b = path_.points[i + 1];
        Vec3 q = Vec3::lerp(a, b, segmentFraction(pos, a, b));
        float d = distanceXZ(pos, q);
        // The margin lets the earlier segment win a tie, so an object standing at a corner does
        // not skip ahead.
        if (d < bestD - 1e-4f) {
            bestD = d;
            bestSegment = i;
        }
    }
    next_ = bestSegment + 1;
}

// Leaves the destination and any queued request alone, so a later answer can bring a path back.
void PathFollower::clearPath() {
    path_ = Path{};
    next_ = 1;
    velocity_ = {};
}

float PathFollower::remainingDistance() const {
    if (!hasPath()) return std::numeric_limits<float>::infinity();
    const auto& pts = path_.points;
    if (next_ >= pts.size()) return 0.0f;
    // Straight to the next point, then along the segments: 5 to the next point and 6 beyond it
    // give 11.
    float sum = distanceXZ(transform().position(), pts[next_]);
    for (std::size_t i = next_ + 1; i < pts.size(); ++i) sum += distanceXZ(pts[i - 1], pts[i]);
    return sum;
}

Vec3 PathFollower::steeringTarget() const {
    if (!hasPath()) return transform().position();
    // next_ equals the point count once the walk is over; the last point then stays the target.
    return path_.points[std::min(next_, path_.points.size() - 1)];
}

void PathFollower::move(Vec3 delta) { transform().setPosition(transform().position() + delta); }

void PathFollower::teleport(Vec3 position) {
    // Moved first, because searchPath takes the query's start from the transform.
    transform().setPosition(position);
    clearPath();
    if (hasDestination_ && canSearch) searchPath();
}

void PathFollower::onDisable() {
    cancelSearch();
    velocity_ = {};
}

void PathFollower::onUpdate() {
    const Time& time = world().time();
    // Search again now and then: the grid may have been rescanned, or the walker pushed aside.
    // Not once the end of a complete path to the same destination is reached; a partial one may
    // become complete after a rescan.
    if (hasDestination_ && canSearch && !pathPending() && time.time - lastSearch_ >= repathRate) {
        bool settled = searchedOnce_ && distanceXZ(searchedFor_, destination_) <= kDestinationMoved &&
                       path_.status == PathStatus::Complete && reachedEndOfPath();
        if (!settled) searchPath();
    }

    velocity_ = {};
    const float dt = time.deltaTime;
    if (!canMove || !hasPath() || dt <= 0.0f) return;

    Transform& t = transform();
    const Vec3 start = t.position();
    Vec3 pos = start;
    float budget = std::max(0.0f, maxSpeed) * dt;
    const auto& pts = path_.points;
    // One update may pass several points. With a budget of 1.0, a point 0.4 away is reached and
    // the remaining 0.6 covers 0.3 of a following 2.0 segment.
    while (budget > 0.0f && next_ < pts.size()) {
        Vec3 target{pts[next_].x, pos.y, pts[next_].z};
        float d = distanceXZ(pos, target);
        if (d <= budget) {
            pos = target;
            budget -= d;
            ++next_;
        } else {
            // Here d is greater than budget, which is above 0, so the division is sound.
            pos = pos + (target - pos) * (budget / d);
            budget = 0.0f;
        }
    }
    t.setPosition(pos);
    // Net displacement, so an update that rounds a corner reports less than maxSpeed.
    velocity_ = (pos - start) / dt;

    if (enableRotation) {
        Vec3 dir{velocity_.x, 0.0f, velocity_.z};
        if (dir.sqrLength() > 1e-8f) {
            Quat goal = Quat::lookRotation(dir.normalized(), Vec3::up());
            t.setRotation(Quat::rotateTowards(t.rotation(), goal, std::max(0.0f, rotationSpeed) * dt));
        }
    }
}

}  // namespace eng
