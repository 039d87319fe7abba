#pragma once
// What a value tween reads and writes. Internal to the tween library: game code makes tweens with
// the functions of tweens.h.
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/fadeable.h"
#include "platform/tween/tween_types.h"

namespace eng {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // The driven object still exists (and is not being destroyed).
    virtual bool alive() const = 0;
    // Takes the start value (unless one was given) and, for a relative tween, turns the end into
    // start + end.
    virtual void capture(bool relative) = 0;
    // Writes the value at progress s: 0 is the start, 1 the end, 2 one more change past the end
    // (incremental loops); eases may overshoot in between.
    virtual void apply(float s) = 0;
    // Size of the change, for speed-based durations.
    virtual float distance() const = 0;
    // False when the value is of the wrong type for this tween.
    virtual bool setFrom(const TweenValue& v, bool applyNow) = 0;
    virtual bool setEnd(const TweenValue& v) = 0;
    // From the current value to a new absolute end.
    virtual bool rebase(const TweenValue& end) = 0;
};

namespace tween_detail {

inline float mix(float a, float b, float s) { return a * (1.0f - s) + b * s; }
inline Vec3 mix(Vec3 a, Vec3 b, float s) { return {mix(a.x, b.x, s), mix(a.y, b.y, s), mix(a.z, b.z, s)}; }
inline Color mix(Color a, Color b, float s) {
    return {mix(a.r, b.r, s), mix(a.g, b.g, s), mix(a.b, b.b, s), mix(a.a, b.a, s)};
}
inline float add(float a, float b) { return a + b; }
inline Vec3 add(Vec3 a, Vec3 b) { return a + b; }
inline Color add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float size(float a, float b) { return std::fabs(b - a); }
inline float size(Vec3 a, Vec3 b) { return (b - a).length(); }
// A value of the driver's type; a single number also stands for a Vec3 with it on every axis.
template <class V>
bool readValue(const TweenValue& v, V& out) {
    if (const V* p = std::get_if<V>(&v)) {
        out = *p;
        return true;
    }
    if constexpr (std::is_same_v<V, Vec3>) {
        if (const float* f = std::get_if<float>(&v)) {
            out = {*f, *f, *f};
            return true;
        }
    }
    return false;
}

inline float size(Color a, Color b) {
    float r = b.r - a.r, g = b.g - a.g, bl = b.b - a.b, al = b.a - a.a;
    return std::sqrt(r * r + g * g + bl * bl + al * al);
}

// A straight blend between a start and an end of type V; `Access` reads, writes and checks the
// driven thing.
template <class V, class Access>
class BlendDriver final : public TweenDriver {
public:
    BlendDriver(Access access, V to) : access_(std::move(access)), to_(to) {}

    bool alive() const override { return access_.alive(); }
    void capture(bool relative) override {
        if (!hasFrom_) from_ = access_.get();
        if (relative) to_ = add(from_, to_);
    }
    void apply(float s) override { access_.set(s == 1.0f ? to_ : s == 0.0f ? from_ : mix(from_, to_, s)); }
    float distance() const override { return size(from_, to_); }
    bool setFrom(const TweenValue& v, bool applyNow) override {
        if (!readValue(v, from_)) return false;
        hasFrom_ = true;
        if (applyNow && access_.alive()) access_.set(from_);
        return true;
    }
    bool setEnd(const TweenValue& v) override { return readValue(v, to_); }
    bool rebase(const TweenValue& end) override {
        if (!readValue(end, to_)) return false;
        from_ = access_.get();
        return true;
    }

private:
    Access access_;
    V from_{};
    V to_{};
    bool hasFrom_ = false;
};

// A transform and the check that it is still there.
struct TransformLink {
    Transform* transform;
    ObjectTable::Id id;
    explicit TransformLink(Transform& t) : transform(&t), id(t.objectId()) {}
    bool alive() const {
        return ObjectTable::get(id) == transform && !transform->gameObject().isBeingDestroyed();
    }
};

enum class TransformVec : std::uint8_t { Position, LocalPosition, LocalScale };

struct TransformVecAccess {
    TransformLink link;
    TransformVec which;
    bool alive() const { return link.alive(); }
    Vec3 get() const {
        switch (which) {
            case TransformVec::Position: return link.transform->position();
            case TransformVec::LocalPosition: return link.transform->localPosition();
            case TransformVec::LocalScale: return link.transform->localScale();
        }
        return {};
    }
    void set(Vec3 v) const {
        switch (which) {
            case TransformVec::Position: link.transform->setPosition(v); break;
            case TransformVec::LocalPosition: link.transform->setLocalPosition(v); break;
            case TransformVec::LocalScale: link.transform->setLocalScale(v); break;
        }
    }
};

// Euler angles taken as written (RotateMode::Unwrapped).
struct EulerAccess {
    TransformLink link;
    bool local;
    bool alive() const { return link.alive(); }
    Vec3 get() const { return local ? link.transform->localEulerAngles() : link.transform->eulerAngles(); }
    void set(Vec3 e) const {
        if (local) link.transform->setLocalEulerAngles(e);
        else link.transform->setEulerAngles(e);
    }
};

struct FadeAccess {
    Fadeable* target;
    std::weak_ptr<const void> life;
    bool alive() const { return !life.expired(); }
    float get() const { return target->getAlpha(); }
    void set(float a) const { target->setAlpha(a); }
};

template <class V>
struct FunctionAccess {
    std::function<V()> getter;
    std::function<void(V)> setter;
    bool alive() const { return true; }
    V get() const { return getter ? getter() : V{}; }
    void set(V v) const {
        if (setter) setter(v);
    }
};

// The shortest turn between two orientations (RotateMode::Shortest).
class ShortestRotationDriver final : public TweenDriver {
public:
    ShortestRotationDriver(Transform& t, bool local, Vec3 toEuler) : link_(t), local_(local), toEuler_(toEuler) {}

    bool alive() const override { return link_.alive(); }
    void capture(bool relative) override;
    void apply(float s) override;
    float distance() const override { return angle_ * kRad2Deg; }
    bool setFrom(const TweenValue& v, bool applyNow) override;
    bool setEnd(const TweenValue& v) override;
    bool rebase(const TweenValue& end) override;

private:
    Quat current() const { return local_ ? link_.transform->localRotation() : link_.transform->rotation(); }
    void write(Quat q) const {
        if (local_) link_.transform->setLocalRotation(q);
        else link_.transform->setRotation(q);
    }
    void prepare();  // axis and angle of the turn from `from_` to `to_`

    TransformLink link_;
    bool local_;
    Vec3 toEuler_;
    Vec3 fromEuler_{};
    bool hasFrom_ = false;
    Quat from_{};
    Quat to_{};
    Vec3 axis_{0, 1, 0};
    float angle_ = 0;  // radians, in [0, pi]
};

}  // namespace tween_detail
}  // namespace eng
