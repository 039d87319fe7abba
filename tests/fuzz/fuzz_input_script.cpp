// Scripted input files, read and played for a few frames.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietStart();
    eng::InputScript script = eng::InputScript::parse(fuzz::text(data, size), "Fuzz/script");
    eng::World world;
    world.makeActive();
    world.ensureSystem<eng::InputSystem>().play(script);
    for (int i = 0; i < 4; ++i) world.frame(0.5f);
    return 0;
}
