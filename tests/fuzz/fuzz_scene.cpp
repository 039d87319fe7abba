// Scene and template data: the text check and parse a scene file gets, then the builder with every
// component type the game registers.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/json/json_record.h"
#include "app/register_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietStart();
    registerAllComponents();
    const std::string_view text = fuzz::text(data, size);
    if (!eng::jsonLimitProblem(text, eng::kDataJsonLimits).empty()) return 0;
    eng::Json json = eng::Json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    eng::World world;
    world.makeActive();
    // As a scene, and as a template instance of the same data under a scene object.
    world.loadSceneData(json, "Scenes/Fuzz");
    if (json.is_object() && json.contains("template") && json["template"].is_string())
        world.instantiate(eng::Prefab{json["template"].get<std::string>()}, nullptr);
    world.frame(1.0f / 60.0f);
    return 0;
}
