#pragma once
// The world's physics: the registry of enabled colliders and bodies, trigger contacts, ray casts and
// overlap queries. No rigid-body solver: bodies fall and stop on solids, characters slide.
//
// Trigger contacts. After each fixed step (the frame calls onFixedStep after the components' fixed
// hooks), every pair of colliders of which at least one is a trigger and whose shapes overlap is a
// contact (a contact whose two shapes have not changed since its last exact test is not tested
// again). Pairs on the same object are not. A new contact sends onTriggerEnter, a contact that
// goes on sends onTriggerStay once per fixed step, from the step after the enter; a contact that
// ends sends onTriggerExit. Each goes to every active and enabled component of both objects, with
// the other collider (components whose type overrides no trigger hook are skipped). Order: exits
// first, then enters and stays, each by pair (lower physicsId, higher physicsId), the lower side's
// object first.
// A collider that is disabled, deactivated or destroyed ends its contacts at once (from its
// onDisable): the exit goes to whichever side is still active and not being destroyed. When that
// happens inside a trigger hook, the event being delivered first reaches the rest of its side's
// components, then the exit follows. A collider whose object is being destroyed takes part in no
// new contact.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world.h"
#include "platform/physics/geometry.h"

namespace eng {

class Collider;
class PhysicsBody;

constexpr std::uint32_t kAllLayers = ~0u;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    // Valid for the frame of the query; keep a Handle to hold on to it longer.
    Collider* collider = nullptr;
};

class PhysicsSystem final : public System {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    // The world's physics, made on first use.
    static PhysicsSystem& of(World& world) { return world.ensureSystem<PhysicsSystem>(); }

    Vec3 gravity{0, -9.81f, 0};

    // The closest solid hit along `dir` within maxDistance. Rays that start inside a volume do not
    // hit it; triggers (unless asked for), disabled and inactive colliders and layers outside the
    // mask are skipped.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance = INFINITY,
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every hit, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 dir, float maxDistance = INFINITY,
                                       std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Colliders whose shapes overlap the query volume, by physicsId.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore) const;
    std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::identity(),
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Moves the bodies, then updates trigger contacts and sends their events.
    void onFixedStep() override;

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t contactCount() const { return contacts_.size(); }

    // --- used by the physics components
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(PhysicsBody& b);
    void removeBody(PhysicsBody& b);

    struct SolidShape {
        Collider* collider;
        geom::WorldShape shape;
        geom::Aabb bounds;
    };
    // The solid colliders now overlapping `region`, except those on `exclude` and below it (what a
    // character carries does not block it).
    void collectSolids(const geom::Aabb& region, const Transform* exclude, std::vector<SolidShape>& out) const;
    // Whether a collider takes part in contacts and queries now.
    static bool participates(const Collider& c);

private:
    enum class Event : unsigned char { Enter, Stay, Exit };
    struct Registered {
        Handle<Collider> handle;
        std::uint32_t id;
    };
    struct Contact {
        std::uint64_t key;       // lower id << 32 | higher id
        Handle<Collider> a, b;   // a has the lower id
        bool enteredA, enteredB; // the enter was sent to that side (so it is owed an exit)
        // The shapes (and argument order) of the last exact test that found this contact: while
        // neither shape changes, the test would answer the same.
        std::uint32_t versionA = 0, versionB = 0;
        bool testedAFirst = true;
    };
    struct Proxy {
        Collider* collider;
        const GameObject* object;
        geom::WorldShape shape;
        geom::Aabb bounds;
        std::uint32_t id;
        std::uint32_t version;  // the collider's shapeVersion_ for `shape`
        bool trigger;
    };
    struct PendingEvent {
        std::uint64_t key;
        Handle<Collider> a, b;
        Event kind;
        bool toA, toB;  // for exits: the sides that had the enter
    };
    struct Overlap {
        std::uint64_t key;
        std::uint32_t lo, hi;  // proxy indices, lower id first
        bool loFirst;          // the exact test took the lower id's shape first
    };

    void buildProxies();
    void refreshProxies(const GameObject& moved);
    void moveBodies();
    void updateContacts();
    void findOverlaps();
    void deliver(const PendingEvent& e);
    void deliverSide(Collider& self, Collider& other, Event kind);
    void flushDeferredExits();
    Contact* findContact(std::uint64_t key);
    template <class F> void forEachQueryable(std::uint32_t layerMask, QueryTriggers triggers, F&& fn) const;

    std::vector<Registered> colliders_;
    std::vector<Handle<PhysicsBody>> bodies_;
    std::vector<Contact> contacts_;  // sorted by key
    std::uint32_t nextId_ = 1;
    bool stepping_ = false;
    int delivering_ = 0;                       // depth of trigger hook calls under way
    std::vector<PendingEvent> deferredExits_;  // contacts ended by those hooks
    bool proxiesCurrent_ = false;  // proxies_ match the transforms (while bodies move)
    // Scratch, kept for its capacity.
    std::vector<Proxy> proxies_;
    struct SweepEntry {
        geom::Aabb bounds;
        const GameObject* object;
        std::uint32_t proxy;
        bool trigger;
    };
    std::vector<std::pair<float, std::uint32_t>> order_;
    std::vector<SweepEntry> sweep_;  // proxies' bounds in sweep order, packed for the inner loop
    std::vector<Overlap> found_;
    std::vector<Contact> nextContacts_;
    std::vector<PendingEvent> events_;
};

}  // namespace eng
