#pragma once
// Multicast callbacks. A Callee holds an ordered list of bound functions; each has an identity so
// that the same method bound twice to the same object compares equal, and `-=` takes away the most
// recent equal binding.
//
// Raising a Callee calls every binding in the list as it was when the raise began (the list is
// shared and copied on change, so handlers that add or remove during a raise take effect from the
// next raise). A binding made on a scene object or component remembers it by handle: once that
// object is gone the binding is skipped, so a late raise never calls into freed memory.
// An exception from a handler ends the raise and reaches the raiser.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

// Identity of one bound function.
struct CalleeKey {
    enum class Kind : std::uint8_t { Method, Function, Token };
    Kind kind = Kind::Token;
    bool engineObject = false;  // `object` is an engine handle id, not an address
    std::uint64_t object = 0;
    std::array<unsigned char, 2 * sizeof(void*)> code{};  // member-function or function pointer bytes
    std::uint64_t token = 0;
    bool operator==(const CalleeKey&) const = default;

    // A fresh identity for a function object (lambdas have no comparable value of their own).
    static CalleeKey fresh() {
        static std::atomic<std::uint64_t> next{1};
        CalleeKey k;
        k.token = next.fetch_add(1, std::memory_order_relaxed);
        return k;
    }
};

namespace callee_detail {

inline std::uint64_t packId(eng::ObjectTable::Id id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

// The engine object behind a pointer of any class type, if there is one.
template <class T>
const eng::EngineObject* engineObjectOf(const T* p) {
    if constexpr (std::is_base_of_v<eng::EngineObject, T>) {
        return p;
    } else if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<const eng::EngineObject*>(p);
    } else {
        return nullptr;
    }
}

template <class T>
const void* addressOf(const T* p) {
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
    else return p;
}

template <class P>
void copyCode(CalleeKey& key, const P& pointer) {
    static_assert(sizeof(P) <= sizeof(key.code), "pointer too large for a callee identity");
    std::memcpy(key.code.data(), &pointer, sizeof(P));
}

}  // namespace callee_detail

template <class Sig>
class Callee;

template <class R, class... Args>
class Callee<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    struct Binding {
        Function fn;
        CalleeKey key;
        eng::ObjectTable::Id guard{};  // index 0: not tied to an engine object
        // False once the engine object the binding was made on is gone.
        bool callable() const { return guard.index == 0 || eng::ObjectTable::get(guard) != nullptr; }
    };

    Callee() = default;
    Callee(std::nullptr_t) {}

    // A function object or function pointer. A function pointer is its own identity; a function
    // object gets a fresh one (copies of this Callee share it, so keep the Callee to remove it).
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Callee> &&
                 !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> && std::is_invocable_v<F&, Args...>)
    Callee(F&& f) {
        using D = std::decay_t<F>;
        CalleeKey key;
        if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
            D pointer = f;
            if (pointer == nullptr) return;
            key.kind = CalleeKey::Kind::Function;
            callee_detail::copyCode(key, pointer);
        } else {
            key = CalleeKey::fresh();
        }
        single(Function(std::forward<F>(f)), key, {});
    }

    // A method bound to an object. Bindings of the same method to the same object are equal. On an
    // engine object (a component or scene object) the binding is skipped once the object is gone.
    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    static Callee bind(T* obj, M method) {
        Callee c;
        if (!obj || !method) return c;
        CalleeKey key;
        key.kind = CalleeKey::Kind::Method;
        callee_detail::copyCode(key, method);
        eng::ObjectTable::Id guard{};
        if (const eng::EngineObject* eo = callee_detail::engineObjectOf(static_cast<const T*>(obj))) {
            guard = eo->objectId();
            key.engineObject = true;
            key.object = callee_detail::packId(guard);
        } else {
            key.object = reinterpret_cast<std::uintptr_t>(callee_detail::addressOf(static_cast<const T*>(obj)));
        }
        c.single([obj, method](Args... a) -> R { return std::invoke(method, obj, a...); }, key, guard);
        return c;
    }

    // A function object that runs only while `owner` exists. Its identity is fresh, as above.
    template <class T, class F>
    static Callee guarded(const T* owner, F&& f) {
        Callee c;
        const eng::EngineObject* eo = owner ? callee_detail::engineObjectOf(owner) : nullptr;
        c.single(Function(std::forward<F>(f)), CalleeKey::fresh(), eo ? eo->objectId() : eng::ObjectTable::Id{});
        return c;
    }

    bool empty() const { return !list_ || list_->empty(); }
    explicit operator bool() const { return !empty(); }
    std::size_t count() const { return list_ ? list_->size() : 0; }
    const std::vector<Binding>& bindings() const {
        static const std::vector<Binding> none;
        return list_ ? *list_ : none;
    }

    // Appends every binding of `other`.
    Callee& operator+=(const Callee& other) {
        if (other.empty()) return *this;
        auto next = std::make_shared<std::vector<Binding>>(bindings());
        next->insert(next->end(), other.list_->begin(), other.list_->end());
        list_ = std::move(next);
        return *this;
    }
    // Takes away the last run of bindings equal to `other`'s; nothing when there is none.
    Callee& operator-=(const Callee& other) {
        if (empty() || other.empty()) return *this;
        const auto& mine = *list_;
        const auto& theirs = *other.list_;
        if (theirs.size() > mine.size()) return *this;
        for (std::size_t start = mine.size() - theirs.size() + 1; start-- > 0;) {
            bool match = true;
            for (std::size_t k = 0; k < theirs.size() && match; ++k) match = mine[start + k].key == theirs[k].key;
            if (!match) continue;
            auto next = std::make_shared<std::vector<Binding>>();
            next->reserve(mine.size() - theirs.size());
            next->insert(next->end(), mine.begin(), mine.begin() + static_cast<long>(start));
            next->insert(next->end(), mine.begin() + static_cast<long>(start + theirs.size()), mine.end());
            if (next->empty()) list_.reset();
            else list_ = std::move(next);
            return *this;
        }
        return *this;
    }
    friend Callee operator+(Callee a, const Callee& b) { return a += b; }
    friend Callee operator-(Callee a, const Callee& b) { return a -= b; }

    // Equal when both hold the same bindings in the same order.
    bool operator==(const Callee& other) const {
        if (count() != other.count()) return false;
        for (std::size_t i = 0; i < count(); ++i)
            if ((*list_)[i].key != (*other.list_)[i].key) return false;
        return true;
    }
    bool operator==(std::nullptr_t) const { return empty(); }

    // Calls every binding registered now, in order, skipping those whose object is gone. Returns the
    // last result (a default value when nothing ran).
    R invoke(Args... args) const {
        std::shared_ptr<const std::vector<Binding>> snapshot = list_;
        if (!snapshot) {
            if constexpr (!std::is_void_v<R>) return R{};
            else return;
        }
        if constexpr (std::is_void_v<R>) {
            for (const Binding& b : *snapshot)
                if (b.callable()) b.fn(args...);
        } else {
            R result{};
            for (const Binding& b : *snapshot)
                if (b.callable()) result = b.fn(args...);
            return result;
        }
    }
    R operator()(Args... args) const { return invoke(args...); }

private:
    void single(Function fn, const CalleeKey& key, eng::ObjectTable::Id guard) {
        if (!fn) return;
        list_ = std::make_shared<const std::vector<Binding>>(std::vector<Binding>{Binding{std::move(fn), key, guard}});
    }

    std::shared_ptr<const std::vector<Binding>> list_;
};

// A method binding with the callback type read off the method: calleeOf(this, &Hud::OnMoney).
template <class T, class R, class C, class... A>
    requires std::is_base_of_v<C, T>
Callee<R(A...)> calleeOf(T* obj, R (C::*method)(A...)) {
    return Callee<R(A...)>::bind(obj, method);
}
template <class T, class R, class C, class... A>
    requires std::is_base_of_v<C, T>
Callee<R(A...)> calleeOf(T* obj, R (C::*method)(A...) const) {
    return Callee<R(A...)>::bind(obj, method);
}

template <class... Args>
using Delegate = Callee<void(Args...)>;
