#pragma once
// Anything with an alpha a fade tween can drive (UI windows, widgets, sprite groups...).
#include <memory>

namespace eng {

class Fadeable {
public:
    Fadeable() : life_(std::make_shared<char>()) {}
    // A copy is a different object with a life of its own.
    Fadeable(const Fadeable&) : Fadeable() {}
    Fadeable& operator=(const Fadeable&) { return *this; }
    virtual ~Fadeable() = default;

    virtual float getAlpha() const = 0;
    virtual void setAlpha(float alpha) = 0;

    // Expires when this object is destroyed; fade tweens hold it so that they stop instead of
    // touching freed memory, whatever kind of object implements this.
    std::weak_ptr<const void> lifeToken() const { return life_; }

private:
    std::shared_ptr<char> life_;
};

}  // namespace eng
