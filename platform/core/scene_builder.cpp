/*
 * Turns scene and template JSON into game objects. build makes one object or template instance,
 * and apply sets its plain keys, then components, children and overrides, calling build again for
 * children. References to other objects are queued in `ctx_.deferred` while this goes on and are
 * resolved by finish. `ctx_` also holds the current location for error messages, so at is called
 * whenever work moves to another object. Objects made along the way are kept in `made_`, which
 * discard uses to take them down again.
 */
#include "platform/core/scene_builder.h"

#include "platform/core/shape.h"

namespace eng {

namespace {
constexpr int kMaxTemplateDepth = 16;
// Objects inside objects, templates included; real scenes stay far below this.
constexpr int kMaxObjectDepth = 128;

// Marks one more level of object nesting for the length of a scope.
struct DepthGuard {
    int& depth;
    // Level 128 is still accepted; level 129 fails.
    DepthGuard(int& d, const LoadContext& ctx) : depth(d) {
        if (++depth > kMaxObjectDepth)
            ctx.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    ~DepthGuard() { --depth; }
};

// Layers name bits of a 32-bit physics mask.
int layerOf(const Json& v, const LoadContext& ctx) {
    // The range is tested on the wide value before narrowing to int. A real such as 3.0 is refused
    // here, although number fields of components accept it.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
        ctx.fail("\"layer\" must be a whole number from 0 to 31, is " +
                 (v.is_number() ? v.dump() : std::string(v.type_name())));
    return v.get<int>();
}
}  // namespace

SceneBuilder::SceneBuilder(World& world, std::string file) : world_(world) {
    ctx_.file = std::move(file);
    ctx_.world = &world;
}

// Clears the old path too, so with a null object the message names only the pending child.
void SceneBuilder::at(const GameObject* obj, std::string pendingChild) {
    ctx_.object = obj;
    ctx_.objectPath.clear();
    ctx_.pendingChild = std::move(pendingChild);
}

std::vector<GameObject*> SceneBuilder::buildScene(const Json& data) {
    if (!data.is_object()) ctx_.fail("a scene must be a JSON object");
    std::vector<GameObject*> roots;
    if (data.contains("objects")) {
        const Json& objs = data["objects"];
        if (!objs.is_array()) ctx_.fail("\"objects\" must be an array");
        // Scene objects have no base, so their relative references start at the scene's roots.
        for (const Json& spec : objs) roots.push_back(build(spec, nullptr, nullptr));
    }
    finish();
    return roots;
}

GameObject* SceneBuilder::buildTemplate(const std::string& path, Transform* parent) {
    // An instance inside an object list counts twice, once in build and once here, while a
    // template based on another adds one. Eight instances nested through children reach 16 and
    // pass; a ninth fails.
    if (++depth_ > kMaxTemplateDepth) ctx_.fail("template \"" + path + "\" nests too deep (a cycle?)");
    const Json* data = world_.templateData(path);
    if (!data) ctx_.fail("missing template \"" + path + "\"");
    if (!data->is_object()) ctx_.fail("template \"" + path + "\" must be a JSON object");
    std::string savedFile = ctx_.file;
    // Errors inside the template name its own file; the caller's name is put back afterwards.
    ctx_.file = path;
    GameObject* obj;
    // A template based on another builds that one first and applies its own data on top as
    // changes. The name is stored after the inner call returns, so the object ends up with the
    // outermost template's path.
    if (data->contains("template")) {
        obj = buildTemplate((*data)["template"].get<std::string>(), parent);
        apply(obj, *data, obj, false);
    } else {
        obj = world_.newObject(data->value("name", std::string("GameObject")), parent, true);
        made_.push_back(Handle<GameObject>(obj));
        apply(obj, *data, obj, true);
    }
    obj->templateName_ = path;
    ctx_.file = savedFile;
    --depth_;
    // A template built on its own (not inside a scene load) resolves its references now.
    if (depth_ == 0 && made_.size() && made_.front().get() == obj) finish();
    return obj;
}

GameObject* SceneBuilder::build(const Json& spec, Transform* parent, GameObject* base) {
    DepthGuard nesting(objectDepth_, ctx_);
    if (!spec.is_object()) ctx_.fail("an object must be a JSON object");
    if (spec.contains("template")) {
        const Json& name = spec.contains("name") ? spec["name"] : Json();
        // The instance does not exist yet, so errors show the parent's path plus the name it is
        // going to have.
        at(parent ? &parent->gameObject() : nullptr, name.is_string() ? name.get<std::string>() : "GameObject");
        if (!spec["template"].is_string()) ctx_.fail("a template is named by its path");
        // Keeps `depth_` above zero when buildTemplate returns, so references are not resolved in
        // the middle of a larger load.
        ++depth_;
        GameObject* obj = buildTemplate(spec["template"].get<std::string>(), parent);
        --depth_;
        // The instance's own keys use the surrounding base, not the instance's root, so their
        // relative references start where the enclosing scene or template's do.
        apply(obj, spec, base, false);
        return obj;
    }
    GameObject* obj = world_.newObject(spec.value("name", std::string("GameObject")), parent, true);
    made_.push_back(Handle<GameObject>(obj));
    apply(obj, spec, base, true);
    return obj;
}

// `base` is where relative references start, and `isNew` tells applyComponents whether to add each
// listed component or first look for one already there. An unknown key is an error, so
// misspellings do not pass silently.
void SceneBuilder::apply(GameObject* obj, const Json& spec, GameObject* base, bool isNew) {
    at(obj);
    LoadContext& c = ctx_;
    try {
        for (auto it = spec.begin(); it != spec.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "name") obj->setName(v.get<std::string>());
            else if (key == "tag") obj->setTag(v.get<std::string>());
            else if (key == "layer") obj->setLayer(layerOf(v, c));
            else if (key == "active") obj->activeSelf_ = v.get<bool>();
            else if (key == "position") obj->transform().setLocalPosition(v.get<Vec3>());
            else if (key == "rotation") obj->transform().setLocalRotation(v.get<Quat>());
            else if (key == "scale") obj->transform().setLocalScale(v.get<Vec3>());
            else if (key == "template" || key == "components" || key == "children" || key == "overrides" ||
                     key == "comment") {
            } else {
                c.fail("unknown object key \"" + key + "\"");
            }
        }
    } catch (const nlohmann::json::exception& e) {
        c.fail(std::string("wrong value type: ") + e.what());
    }
    at(obj);
    if (spec.contains("components")) applyComponents(obj, spec["components"], base, isNew);
    if (spec.contains("children")) {
        const Json& kids = spec["children"];
        if (!kids.is_array()) c.fail("\"children\" must be an array");
        for (const Json& k : kids) build(k, &obj->transform(), base);
    }
    if (spec.contains("overrides")) {
        const Json& ov = spec["overrides"];
        if (!ov.is_object()) c.fail("\"overrides\" must be an object");
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            Transform* t = obj->transform().find(it.key());
            // An earlier override may have moved the location to another object; without this, a
            // bad path would be reported there.
            at(obj);
            if (!t) c.fail("override path \"" + it.key() + "\" not found");
            apply(&t->gameObject(), it.value(), base, false);
        }
    }
}

void SceneBuilder::applyComponents(GameObject* obj, const Json& list, GameObject* base, bool isNew) {
    if (!list.is_array()) ctx_.fail("\"components\" must be an array");
    auto& registry = ComponentRegistry::instance();
    for (const Json& cs : list) {
        at(obj);
        if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
            ctx_.fail("a component needs a \"type\"");
        std::string type = cs["type"].get<std::string>();
        const ComponentTypeInfo* info = registry.find(type);
        if (!info) ctx_.fail("unknown component type \"" + type + "\"");
        // On a new object, a type listed twice gives two components. On an instance, both entries
        // set fields on the first component of exactly that type, and one is added only if none
        // exists.
        Component* comp = nullptr;
        if (!isNew) {
            // An instance's listed type that already exists sets fields on the existing component.
            for (auto& existing : obj->components())
                if (const Component& held = *existing; std::type_index(typeid(held)) == info->type) {
                    comp = existing.get();
                    break;
                }
        }
        if (!comp) comp = obj->addComponent(info->make());
        // Reference fields copy the base when they are read, so later changes to it do not affect
        // references already queued.
        ctx_.base = base;
        for (auto it = cs.begin(); it != cs.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "comment") continue;
            if (key == "enabled") {
                if (!it.value().is_boolean()) ctx_.fail("\"enabled\" must be a bool");
                comp->enabled_ = it.value().get<bool>();
                continue;
            }
            const FieldInfo* f = info->field(key);
            if (!f) ctx_.fail(type + " has no field \"" + key + "\"");
            try {
                f->apply(*comp, it.value(), ctx_);
            } catch (const SceneDataError&) {
                // This error already names file and object. It derives from std::exception, so
                // without this handler the next one would wrap the message a second time.
                throw;
            } catch (const std::exception& e) {
                ctx_.fail(type + "." + key + ": wrong value (" + e.what() + ")");
            }
        }
    }
}

void SceneBuilder::finish() {
    // References resolve once every object of the load exists.
    auto deferred = std::move(ctx_.deferred);
    ctx_.deferred.clear();
    // The queued calls write through addresses of component fields and of `ctx_`, so the
    // components and this builder must still be alive here.
    for (auto& d : deferred) d();
}

// Goes backwards so that children are destroyed before their parents. The handles read as null for
// objects that are already gone, and those are skipped.
void SceneBuilder::discard() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (GameObject* o = it->get()) world_.destroyImmediate(o);
    made_.clear();
}

}  // namespace eng
