#pragma once
// Base of scene components that are singletons. `inst` is a handle, so an instance whose object has
// been destroyed reads as absent.
//
// With `_isHegemony` set the first live instance wins and survives scene changes; a later copy
// destroys its own scene object at creation. Without it the most recently created instance wins.
// A subclass that needs the rule forced sets `_isHegemony` in its onCreate before calling this one.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/world.h"

template <class T>
class SingletonMonoBase : public eng::Component {
public:
    bool _isHegemony = false;

    static T* inst() { return inst_.get(); }

    void onCreate() override {
        T* self = static_cast<T*>(this);
        if (_isHegemony) {
            T* current = inst_.get();
            if (current && current != self) {
                world().destroy(&gameObject());
                return;
            }
            inst_ = eng::Handle<T>(self);
            world().dontDestroyOnLoad(&gameObject());
        } else {
            inst_ = eng::Handle<T>(self);
        }
    }

    void onDestroy() override {
        if (inst_.get() == static_cast<T*>(this)) inst_.reset();
    }

private:
    static inline eng::Handle<T> inst_;
};
