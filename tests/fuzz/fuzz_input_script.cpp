// Scripted input files, read and played for a few frames, with a text field on the stage for text
// events to type into.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietStart();
    eng::InputScript script = eng::InputScript::parse(fuzz::text(data, size), "Fuzz/script");
    eng::World world;
    world.makeActive();
    auto& input = world.ensureSystem<eng::InputSystem>();
    input.setScreenSize(720, 1280);
    eng::gui::Stage& stage = eng::gui::stageOf(world);
    auto* win = stage.create<eng::gui::Window>("Panel");
    auto* content = stage.create<eng::gui::Panel>("frame");
    content->setSize(720, 1280);
    win->setContentPane(content);
    auto* field = stage.create<eng::gui::TextInput>("txtMoney");
    field->setSize(400, 60);
    field->maxLength = 11;
    content->addChild(field);
    win->show();
    input.play(script);
    for (int i = 0; i < 4; ++i) world.frame(0.5f);
    return 0;
}
