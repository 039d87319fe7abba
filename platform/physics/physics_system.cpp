/*
 * Keeps the registered colliders and bodies, and turns overlaps with triggers into enter, stay and
 * exit events. A fixed step copies the collider shapes into proxies, moves the bodies against
 * them, then sweeps the proxies for overlaps and merges the result with the previous contacts.
 * Both lists are sorted by pair key, which makes the merge a single pass and fixes the event
 * order. Hooks may disable or destroy things while events go out, so delivery works through
 * handles, looks contacts up again and holds back exits raised inside a hook. Queries read the
 * registered colliders directly and work outside a step too.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"

namespace eng {

namespace {

// With the lower id in the high half, a pair has one key whichever collider is met first, and
// sorting by key orders by lower id, then higher id. Ids 2 and 5 give (2 << 32) | 5.
std::uint64_t pairKey(std::uint32_t lo, std::uint32_t hi) { return (static_cast<std::uint64_t>(lo) << 32) | hi; }

// Bounds are widened a little so that float rounding in them never hides a real overlap; the exact
// test decides.
constexpr float kBoundsMargin = 1e-4f;

// The range is checked first because shifting a 32-bit value by a negative amount or by 32 or more
// is undefined.
bool inMask(int layer, std::uint32_t mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : System(world) {}
PhysicsSystem::~PhysicsSystem() = default;

bool PhysicsSystem::participates(const Collider& c) {
    return c.isActiveAndEnabled() && !c.isBeingDestroyed() && !c.gameObject().isBeingDestroyed();
}

// ---------------------------------------------------------------- registry

void PhysicsSystem::addCollider(Collider& c) {
    // Zero means no id yet. removeCollider leaves the id in place, so a collider that is enabled
    // again keeps its place in the event order.
    if (c.physicsId_ == 0) c.physicsId_ = nextId_++;
    for (auto& r : colliders_)
        if (r.id == c.physicsId_) return;
    colliders_.push_back({Handle<Collider>(&c), c.physicsId_});
}

void PhysicsSystem::removeCollider(Collider& c) {
    std::uint32_t id = c.physicsId_;
    colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(), [&](auto& r) { return r.id == id; }),
                     colliders_.end());
    // Its contacts end now: the collider may be gone before the next step.
    std::vector<Contact> ended;
    auto involves = [&](const Contact& k) {
        return static_cast<std::uint32_t>(k.key >> 32) == id || static_cast<std::uint32_t>(k.key) == id;
    };
    for (auto& k : contacts_)
        if (involves(k)) ended.push_back(k);
    if (ended.empty()) return;
    // Done before any hook runs: an enter or stay still waiting in updateContacts then finds no
    // contact and is dropped. The copies in `ended` keep what the exits need.
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), involves), contacts_.end());
    // From inside a hook, the exit waits until the event under way has reached its whole side; a
    // collider on its way out must send it now, while it still exists to be passed.
    bool dying = c.isBeingDestroyed() || c.gameObject().isBeingDestroyed();
    for (auto& k : ended) {
        // The entered flags travel with the event because the contact that held them is gone.
        PendingEvent e{k.key, k.a, k.b, Event::Exit, k.enteredA, k.enteredB};
        if (delivering_ > 0 && !dying) deferredExits_.push_back(e);
        else deliver(e);
    }
}

// Sends the held-back exits once no hook is under way. Each batch is moved out first, since its
// hooks may end more contacts and append to the list while the batch is being walked; the loop
// then picks those up.
void PhysicsSystem::flushDeferredExits() {
    while (delivering_ == 0 && !deferredExits_.empty()) {
        auto batch = std::move(deferredExits_);
        deferredExits_.clear();
        for (auto& e : batch) deliver(e);
    }
}

void PhysicsSystem::addBody(PhysicsBody& b) {
    Handle<PhysicsBody> h(&b);
    if (std::find(bodies_.begin(), bodies_.end(), h) == bodies_.end()) bodies_.push_back(h);
}

void PhysicsSystem::removeBody(PhysicsBody& b) {
    // Handles whose body no longer exists are swept out along the way.
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [&](auto& h) { return !h || h.get() == &b; }),
                  bodies_.end());
}

// ---------------------------------------------------------------- fixed step

void PhysicsSystem::onFixedStep() {
    // A hook that somehow runs the step again would corrupt the contact lists.
    if (stepping_) return;
    stepping_ = true;
    // The order matters: bodies collide with the proxies, and contacts must be found from the
    // shapes as they stand after the bodies moved.
    buildProxies();
    moveBodies();
    updateContacts();
    stepping_ = false;
}

// Lists the colliders that take part in this step. The raw pointers serve only until contacts are
// found; updateContacts stores handles before it sends an event.
void PhysicsSystem::buildProxies() {
    proxies_.clear();
    for (auto& r : colliders_) {
        Collider* c = r.handle.get();
        if (!c || !participates(*c)) continue;
        const Collider::CachedShape& s = c->cachedShape();
        // The version is stored with the shape so that findOverlaps can tell whether either side
        // of a contact changed since its last exact test.
        proxies_.push_back(
            {c, &c->gameObject(), s.shape, s.bounds.expanded(kBoundsMargin), r.id, c->shapeVersion_, c->isTrigger});
    }
}

// Colliders on child objects move with the body, so they are refreshed as well. The next body in
// line then meets this one where it now stands.
void PhysicsSystem::refreshProxies(const GameObject& moved) {
    for (auto& p : proxies_)
        if (p.object == &moved || p.collider->transform().isChildOf(&moved.transform())) {
            const Collider::CachedShape& s = p.collider->cachedShape();
            p.shape = s.shape;
            p.bounds = s.bounds.expanded(kBoundsMargin);
            p.version = p.collider->shapeVersion_;
        }
}

void PhysicsSystem::moveBodies() {
    if (bodies_.empty()) return;
    float dt = world_.time().fixedDeltaTime;
    // A copy, so that registering or removing a body during the loop cannot invalidate it; each
    // handle is checked again before use.
    auto snapshot = bodies_;
    // Bodies see the solids through the step's shapes; each body's own are refreshed once it moved.
    proxiesCurrent_ = true;
    for (auto& h : snapshot) {
        PhysicsBody* b = h.get();
        if (!b || !b->isActiveAndEnabled() || b->isBeingDestroyed() || b->gameObject().isBeingDestroyed()) continue;
        b->step(*this, dt);
        refreshProxies(b->gameObject());
    }
    // Trigger hooks run after this and may move anything, so collectSolids goes back to reading
    // the colliders themselves.
    proxiesCurrent_ = false;
}

void PhysicsSystem::findOverlaps() {
    found_.clear();
    const std::size_t n = proxies_.size();
    if (n < 2) return;

    // Sort and sweep along the axis where the colliders spread most.
    Vec3 sum{}, sumSq{};
    for (auto& p : proxies_) {
        Vec3 c = (p.bounds.min + p.bounds.max) * 0.5f;
        sum += c;
        sumSq += Vec3::scale(c, c);
    }
    // This is n times the variance, which is enough for comparing axes. Centres at 0 and 4 give 16
    // - 4 * 4 / 2 = 8.
    Vec3 var = sumSq - Vec3::scale(sum, sum) / static_cast<float>(n);
    int axis = var.x >= var.y && var.x >= var.z ? 0 : (var.y >= var.z ? 1 : 2);

    order_.resize(n);
    // Equal starts are ordered by proxy index, because pairs compare their second member next.
    for (std::uint32_t i = 0; i < n; ++i) order_[i] = {proxies_[i].bounds.min[axis], i};
    std::sort(order_.begin(), order_.end());
    sweep_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[order_[i].second];
        sweep_[i] = {p.bounds, p.object, order_[i].second, p.trigger};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const SweepEntry& p = sweep_[i];
        const float end = p.bounds.max[axis];
        // Entries are sorted by where they start, so the first one starting past `end` rules out
        // the rest. For a span of 0 to 2 with later starts at 1 and 3, the loop looks at 1 and
        // stops at 3.
        for (std::size_t j = i + 1; j < n && sweep_[j].bounds.min[axis] <= end; ++j) {
            const SweepEntry& q = sweep_[j];
            // Two solids make no contact; bodies are kept out of them in moveBodies instead.
            if (!p.trigger && !q.trigger) continue;
            if (p.object == q.object) continue;
            if (!p.bounds.overlaps(q.bounds)) continue;
            const Proxy& pp = proxies_[p.proxy];
            const Proxy& qq = proxies_[q.proxy];
            // Sweep order and id order are unrelated, so the sides are sorted out here. The exact
            // test still takes the shapes in sweep order, and that order is recorded, since
            // rounding may depend on it.
            const bool ppLow = pp.id < qq.id;
            const Proxy& lo = ppLow ? pp : qq;
            const Proxy& hi = ppLow ? qq : pp;
            const std::uint64_t key = pairKey(lo.id, hi.id);
            // A contact whose two shapes are the ones its last test saw still overlaps.
            const Contact* k = findContact(key);
            const bool same = k && k->versionA == lo.version && k->versionB == hi.version && k->testedAFirst == ppLow;
            if (!same && !geom::overlap(pp.shape, qq.shape)) continue;
            if (ppLow) found_.push_back({key, p.proxy, q.proxy, true});
            else found_.push_back({key, q.proxy, p.proxy, false});
        }
    }
    // updateContacts relies on this order for its merge, and findContact for its binary search
    // once the contacts are built from it.
    std::sort(found_.begin(), found_.end(), [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
}

// Merges last step's contacts with the overlaps just found. A key only in contacts_ has ended, one
// only in found_ is new, and one in both goes on: old keys 3 and 7 against found keys 7 and 9 give
// an exit for 3, a stay for 7 and an enter for 9.
void PhysicsSystem::updateContacts() {
    findOverlaps();
    nextContacts_.clear();
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < found_.size()) {
        if (j == found_.size() || (i < contacts_.size() && contacts_[i].key < found_[j].key)) {
            const Contact& k = contacts_[i++];
            events_.push_back({k.key, k.a, k.b, Event::Exit, k.enteredA, k.enteredB});
        } else if (i == contacts_.size() || found_[j].key < contacts_[i].key) {
            const Overlap& o = found_[j++];
            Handle<Collider> a(proxies_[o.lo].collider), b(proxies_[o.hi].collider);
            // Both entered flags start false; deliver sets each one as it reaches that side.
            nextContacts_.push_back(
                {o.key, a, b, false, false, proxies_[o.lo].version, proxies_[o.hi].version, o.loFirst});
            events_.push_back({o.key, a, b, Event::Enter, false, false});
        } else {
            const Contact& k = contacts_[i++];
            const Overlap& o = found_[j++];
            nextContacts_.push_back(k);
            // The contact keeps its handles and entered flags, but takes the current versions so
            // the next step can skip the exact test if nothing changes.
            nextContacts_.back().versionA = proxies_[o.lo].version;
            nextContacts_.back().versionB = proxies_[o.hi].version;
            nextContacts_.back().testedAFirst = o.loFirst;
            // If the enter reached neither side, it is sent again in place of a stay.
            events_.push_back({k.key, k.a, k.b, k.enteredA || k.enteredB ? Event::Stay : Event::Enter, false, false});
        }
    }
    // Swapped before delivery because deliver looks contacts up in contacts_ and marks the entered
    // flags there.
    contacts_.swap(nextContacts_);
    // Leaving one area before entering the next lets a character's state follow the areas.
    for (auto& e : events_)
        if (e.kind == Event::Exit) deliver(e);
    for (auto& e : events_)
        if (e.kind != Event::Exit) deliver(e);
    events_.clear();
}

// Needs contacts_ sorted by key. The pointer holds only until the list next changes, so it must
// not be kept across a hook call.
PhysicsSystem::Contact* PhysicsSystem::findContact(std::uint64_t key) {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& k, std::uint64_t v) { return k.key < v; });
    return it != contacts_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsSystem::deliver(const PendingEvent& e) {
    for (int side = 0; side < 2; ++side) {
        // Resolved anew for each side, since the first side's hooks may have destroyed either
        // collider.
        Collider* self = (side == 0 ? e.a : e.b).get();
        Collider* other = (side == 0 ? e.b : e.a).get();
        if (!self || !other) return;
        if (e.kind == Event::Exit) {
            // A side that was never sent the enter gets no exit.
            if (!(side == 0 ? e.toA : e.toB)) continue;
        } else {
            // An earlier hook may have ended the contact (by disabling or deactivating a side).
            Contact* k = findContact(e.key);
            if (!k) return;
            // Marked before the hooks run, so that if one of them ends the contact, removeCollider
            // sees that this side is owed an exit.
            if (e.kind == Event::Enter) (side == 0 ? k->enteredA : k->enteredB) = true;
        }
        deliverSide(*self, *other, e.kind);
    }
}

void PhysicsSystem::deliverSide(Collider& self, Collider& other, Event kind) {
    // Nothing runs before the first component with a trigger hook, so the walk may start there.
    const auto& start = self.gameObject().components();
    // Fixed at the start: components that hooks append during this event are not reached by it.
    const std::size_t count = start.size();
    std::size_t first = 0;
    while (first < count && !(start[first]->hookBits() & kHookTriggers)) ++first;
    if (first == count) {
        flushDeferredExits();
        return;
    }
    Handle<GameObject> objectHandle = self.gameObject().handle();
    Handle<Collider> otherHandle(&other);
    // While this is above zero, removeCollider queues exits instead of sending them, unless the
    // collider is being destroyed.
    ++delivering_;
    for (std::size_t i = first; i < count; ++i) {
        // Hooks may deactivate, destroy or disable anything; check again before each call.
        GameObject* go = objectHandle.get();
        Collider* o = otherHandle.get();
        if (!go || !o || go->isBeingDestroyed() || !go->activeInHierarchy()) break;
        const auto& comps = go->components();
        // A hook may have shortened the component list.
        if (i >= comps.size()) break;
        Component* c = comps[i].get();
        // A type without trigger hooks would only run the empty defaults.
        if (!(c->hookBits() & kHookTriggers) || !c->isActiveAndEnabled() || c->isBeingDestroyed()) continue;
        switch (kind) {
            case Event::Enter: World::safeCall(*c, "onTriggerEnter", [&] { c->onTriggerEnter(*o); }); break;
            case Event::Stay: World::safeCall(*c, "onTriggerStay", [&] { c->onTriggerStay(*o); }); break;
            case Event::Exit: World::safeCall(*c, "onTriggerExit", [&] { c->onTriggerExit(*o); }); break;
        }
    }
    // Lowered before the flush, which does nothing while any delivery is still under way.
    --delivering_;
    flushDeferredExits();
}

// ---------------------------------------------------------------- queries

template <class F>
void PhysicsSystem::forEachQueryable(std::uint32_t layerMask, QueryTriggers triggers, F&& fn) const {
    // Walks the live registry, so `fn` must not add or remove colliders.
    for (auto& r : colliders_) {
        Collider* c = r.handle.get();
        if (!c) continue;
        if (c->isTrigger && triggers == QueryTriggers::Ignore) continue;
        if (!inMask(c->layer(), layerMask) || !participates(*c)) continue;
        fn(*c);
    }
}

void PhysicsSystem::collectSolids(const geom::Aabb& region, const Transform* exclude,
                                  std::vector<SolidShape>& out) const {
    // While bodies move, the proxies already hold current shapes, so each body can reuse them.
    // Results are appended; `out` is not cleared on either path.
    if (proxiesCurrent_) {
        for (auto& p : proxies_) {
            if (p.trigger || !p.bounds.overlaps(region)) continue;
            if (exclude && p.collider->transform().isChildOf(exclude)) continue;
            out.push_back({p.collider, p.shape, p.bounds});
        }
        return;
    }
    for (auto& r : colliders_) {
        Collider* c = r.handle.get();
        if (!c || c->isTrigger || !participates(*c)) continue;
        if (exclude && c->transform().isChildOf(exclude)) continue;
        const Collider::CachedShape& s = c->cachedShape();
        if (s.bounds.overlaps(region)) out.push_back({c, s.shape, s.bounds});
    }
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t layerMask,
                                                  QueryTriggers triggers) const {
    std::vector<RaycastHit> hits;
    float len = dir.length();
    // The negated test turns away NaN as well as negative distances, while infinity passes.
    if (len < 1e-8f || !(maxDistance >= 0)) return hits;
    // geom::raycast needs a unit direction. It also makes distances world units whatever the
    // length passed in: a `dir` of (0, 0, 5) with maxDistance 2 reaches 2 units, not 10.
    dir = dir / len;
    forEachQueryable(layerMask, triggers, [&](Collider& c) {
        if (auto h = geom::raycast(c.cachedShape().shape, origin, dir, maxDistance))
            hits.push_back({origin + dir * h->distance, h->normal, h->distance, &c});
    });
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        // Equal distances fall back to the id, so the order does not depend on registration order.
        return x.collider->physicsId() < y.collider->physicsId();
    });
    return hits;
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggers triggers) const {
    float len = dir.length();
    if (len < 1e-8f || !(maxDistance >= 0)) return std::nullopt;
    dir = dir / len;
    std::optional<RaycastHit> best;
    forEachQueryable(layerMask, triggers, [&](Collider& c) {
        // Each hit shortens the ray for the colliders after it, so farther ones drop out in the
        // shape test. One at the same distance can still win by a lower id.
        float limit = best ? best->distance : maxDistance;
        auto h = geom::raycast(c.cachedShape().shape, origin, dir, limit);
        if (!h) return;
        bool closer = !best || h->distance < best->distance ||
                      (h->distance == best->distance && c.physicsId() < best->collider->physicsId());
        if (closer) best = RaycastHit{origin + dir * h->distance, h->normal, h->distance, &c};
    });
    return best;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                    QueryTriggers triggers) const {
    geom::WorldShape q = geom::WorldShape::sphere(center, radius);
    geom::Aabb qb = q.bounds().expanded(kBoundsMargin);
    std::vector<Collider*> out;
    forEachQueryable(layerMask, triggers, [&](Collider& c) {
        const Collider::CachedShape& s = c.cachedShape();
        // The cheap bounds test comes first; the exact test, being strict, leaves out shapes that
        // merely touch the sphere.
        if (s.bounds.overlaps(qb) && geom::overlap(q, s.shape)) out.push_back(&c);
    });
    // Registry order is not id order: a collider enabled again keeps its old id but goes to the
    // back of colliders_.
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->physicsId() < y->physicsId(); });
    return out;
}

std::vector<Collider*> PhysicsSystem::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask,
                                                 QueryTriggers triggers) const {
    // Takes half extents, so a box 2 units wide is passed as 1. From here on the query runs as in
    // overlapSphere.
    geom::WorldShape q = geom::WorldShape::box(center, rotation, halfExtents);
    geom::Aabb qb = q.bounds().expanded(kBoundsMargin);
    std::vector<Collider*> out;
    forEachQueryable(layerMask, triggers, [&](Collider& c) {
        const Collider::CachedShape& s = c.cachedShape();
        if (s.bounds.overlaps(qb) && geom::overlap(q, s.shape)) out.push_back(&c);
    });
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->physicsId() < y->physicsId(); });
    return out;
}

}  // namespace eng
