#pragma once
// Builds objects from scene and template data. Objects are made with their hooks held back;
// the World runs creation hooks once the whole load (fields and references) is complete.
//
// Object data:
//   {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//    "components": [{"type": "Name", "enabled": true, <field>: value...}],
//    "children": [...],
//    "template": "Path/To/Template"     -- an instance: the template's tree, then this data on top
//    "overrides": {"Child/Path": {<object data without template>}}}
// In an instance, a listed component whose type the object already has sets fields on it; other
// types are added. References ({"ref": "A/B"}) inside a template resolve from the template's root
// ("." is the root itself); in a scene they resolve from the scene's roots; "/A/B" is always from
// the scene's roots.
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace eng {

class SceneBuilder {
public:
    SceneBuilder(World& world, std::string file);
    std::vector<GameObject*> buildScene(const Json& data);
    GameObject* buildTemplate(const std::string& path, Transform* parent);
    // Removes everything made so far (after a failure).
    void discard();

private:
    GameObject* build(const Json& spec, Transform* parent, GameObject* base);
    void apply(GameObject* obj, const Json& spec, GameObject* base, bool isNew);
    void applyComponents(GameObject* obj, const Json& list, GameObject* base, bool isNew);
    void finish();
    // Points error messages at obj (or at its child of that name, about to be made).
    void at(const GameObject* obj, std::string pendingChild = {});

    World& world_;
    LoadContext ctx_;
    std::vector<Handle<GameObject>> made_;
    int depth_ = 0;
    int objectDepth_ = 0;
};

}  // namespace eng
