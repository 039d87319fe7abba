#pragma once
// Per-object material properties: named four-component values ("_Color", "_MainTex_ST") that
// override the shared look of the shapes on one object without copying any material. The renderer
// draws an object's shapes in its "_Color" when the object carries one.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/math.h"

namespace eng {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

// A set of named values, read from an object and written back whole.
class MaterialPropertyBlock {
public:
    void setVector(std::string_view name, Vec4 v) { values_[std::string(name)] = v; }
    void setColor(std::string_view name, Color c) { setVector(name, {c.r, c.g, c.b, c.a}); }
    bool has(std::string_view name) const { return values_.find(name) != values_.end(); }
    // Zero when absent.
    Vec4 getVector(std::string_view name) const;
    // White when absent.
    Color getColor(std::string_view name) const;
    bool empty() const { return values_.empty(); }
    void clear() { values_.clear(); }

private:
    std::map<std::string, Vec4, std::less<>> values_;
};

// The block an object's shapes are drawn with; added by setPropertyBlock.
class MaterialProperties final : public Component {
public:
    MaterialPropertyBlock block;
};

// The object draws something (it has a Shape).
bool hasRenderer(const GameObject& go);
// The object's block; empty when it has none.
MaterialPropertyBlock getPropertyBlock(const GameObject& go);
// Writes the block to the object; false, changing nothing, when the object draws nothing.
bool setPropertyBlock(GameObject& go, const MaterialPropertyBlock& block);
// The colour a shape of this object is drawn in: its "_Color" when set, else `shapeColor`.
Color drawColor(const GameObject& go, Color shapeColor);

}  // namespace eng
