// Behaviour-tree files: the text check and parse, then the tree loader with the game's tasks.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/json/json_record.h"
#include "app/register_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietStart();
    registerAllComponents();
    const std::string_view text = fuzz::text(data, size);
    if (!eng::jsonLimitProblem(text, eng::kDataJsonLimits).empty()) return 0;
    eng::Json json = eng::Json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    eng::BtTreeAsset::parse(json, "BT/Fuzz", &error);
    return 0;
}
