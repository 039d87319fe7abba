/*
 * Reads JSON into the engine's value types, looks up component types, and words load errors with
 * the object's path. A registered field's setter calls a FieldCodec, which for math types ends in
 * the from_json functions here. Those know nothing of the load and throw standard exceptions,
 * while code that holds a LoadContext calls fail, which adds file and object.
 * registerBuiltinComponents has to run before a load that names those types, as a lookup of an
 * unregistered name gives null.
 */
#include "platform/core/component_registry.h"

#include <cstdio>

#include "platform/core/shape.h"
#include "platform/core/world.h"

namespace eng {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry r;
    return r;
}

const ComponentTypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

// Matches the exact type only, so a class derived from a registered one is not found. The pointer
// stays good as further types are added, because std::map does not move its entries.
const ComponentTypeInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// With `object` Lamp under Room and `pendingChild` Bulb, the result is "Room/Lamp/Bulb".
// `objectPath` counts only while `object` is null.
std::string LoadContext::where() const {
    std::string p = objectPath;
    if (object) {
        p = object->name();
        for (Transform* t = object->transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    }
    if (!pendingChild.empty()) p = p.empty() ? pendingChild : p + "/" + pendingChild;
    return p;
}

void LoadContext::fail(const std::string& message) const {
    throw SceneDataError(file + ": object \"" + where() + "\": " + message);
}

// A leading slash goes to the world even when `from` is given: "/Room/Lamp" looks up "Room/Lamp".
// The result is never null, since fail throws.
GameObject* LoadContext::resolve(const std::string& path, GameObject* from) const {
    GameObject* found = nullptr;
    if (!path.empty() && path[0] == '/') {
        found = world->find(std::string_view(path).substr(1), true);
    } else if (from) {
        Transform* t = from->transform().find(path);
        found = t ? &t->gameObject() : nullptr;
    } else {
        found = world->find(path, true);
    }
    if (!found) fail("missing reference \"" + path + "\"");
    return found;
}

namespace {
float num(const Json& j) { return readNumber<float>(j); }
}  // namespace

void from_json(const Json& j, Vec2& v) {
    if (j.is_array() && j.size() == 2) v = {num(j[0]), num(j[1])};
    else if (j.is_object()) v = {num(j.at("x")), num(j.at("y"))};
    else throw std::invalid_argument("expected [x, y]");
}

void from_json(const Json& j, Vec3& v) {
    if (j.is_array() && j.size() == 3) v = {num(j[0]), num(j[1]), num(j[2])};
    else if (j.is_object()) v = {num(j.at("x")), num(j.at("y")), num(j.at("z"))};
    else throw std::invalid_argument("expected [x, y, z]");
}

void from_json(const Json& j, Quat& q) {
    if (j.is_array() && j.size() == 3) q = Quat::euler(num(j[0]), num(j[1]), num(j[2]));
    else if (j.is_array() && j.size() == 4) q = Quat{num(j[0]), num(j[1]), num(j[2]), num(j[3])}.normalized();
    else throw std::invalid_argument("expected Euler [x, y, z] or [x, y, z, w]");
}

void from_json(const Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Alpha starts at 255 so the six-digit form is opaque: "#ff8000" reads 255, 128, 0 and
        // becomes about 1, 0.502, 0, 1.
        unsigned r = 0, g = 0, b = 0, a = 255;
        if (s.size() == 7 && s[0] == '#') std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
        else if (s.size() == 9 && s[0] == '#') std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
        else throw std::invalid_argument("expected a colour \"#rrggbb\"");
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Array channels are taken as written, with no clamping; a missing alpha becomes 1.
        c = {num(j[0]), num(j[1]), num(j[2]), j.size() == 4 ? num(j[3]) : 1.0f};
    } else {
        throw std::invalid_argument("expected a colour");
    }
}

void from_json(const Json& j, Curve& c) {
    if (!j.is_array()) throw std::invalid_argument("expected a list of curve keys");
    c.keys.clear();
    for (const Json& k : j) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) throw std::invalid_argument("a curve key is [t, v(, in, out)]");
        // A two-number key gets 0 for both in and out.
        CurveKey key{num(k[0]), num(k[1]), k.size() == 4 ? num(k[2]) : 0.0f, k.size() == 4 ? num(k[3]) : 0.0f};
        c.keys.push_back(key);
    }
    // Exactly two keys, both without in and out, make a straight line: [[0, 1], [2, 5]] becomes
    // Curve::linear(0, 1, 2, 5). The key count is tested first, so j[0] and j[1] exist.
    if (c.keys.size() == 2 && j[0].size() == 2 && j[1].size() == 2) c = Curve::linear(c.keys[0].time, c.keys[0].value, c.keys[1].time, c.keys[1].value);
}

void to_json(Json& j, const Vec3& v) { j = Json::array({v.x, v.y, v.z}); }

void FieldCodec<Prefab>::read(const Json& j, Prefab& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) ctx.fail("a template is named by its path");
    out.path = j.get<std::string>();
    // Without a world there is nothing to look the path up in, so it is kept unchecked.
    if (ctx.world && !ctx.world->templateData(out.path)) ctx.fail("missing template \"" + out.path + "\"");
}

// Has to stand before the registration of "kind" below, which would otherwise use the general
// codec and hand the enum to nlohmann's own conversion.
template <>
struct FieldCodec<ShapeKind> {
    static void read(const Json& j, ShapeKind& out, LoadContext& ctx) {
        std::string s = j.get<std::string>();
        if (s == "box") out = ShapeKind::Box;
        else if (s == "cylinder") out = ShapeKind::Cylinder;
        else if (s == "sphere") out = ShapeKind::Sphere;
        else if (s == "capsule") out = ShapeKind::Capsule;
        else if (s == "plane") out = ShapeKind::Plane;
        else ctx.fail("unknown shape \"" + s + "\"");
    }
};

void registerPhysicsComponents();

void registerBuiltinComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPhysicsComponents();
    ComponentRegistry::instance()
        .add<Shape>("Shape")
        .field("kind", &Shape::kind)
        .field("size", &Shape::size)
        .field("offset", &Shape::offset)
        .field("color", &Shape::color)
        .field("castShadow", &Shape::castShadow);
}

}  // namespace eng
