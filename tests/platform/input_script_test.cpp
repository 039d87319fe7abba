// Scripted input: reading scripts, playing them on the game clock, and refusing malformed ones.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"

using namespace eng;

namespace {

// What a game would read after one frame. The frames are recorded first and checked afterwards,
// when the whole playback is known.
struct FrameRecord {
    double time;
    Vec2 stick;
    bool escape;
    bool pressed, held, released;
    Vec2 pointer;
};

}  // namespace

TEST(InputScript, PlaysTimedEventsOnTheGameClock) {
    registerInputComponents();
    World world;
    auto& input = world.ensureSystem<InputSystem>();
    auto* stick = world.createObject("Stick")->addComponent<VirtualJoystick>();
    // The events are listed out of time order on purpose. The two at 0.40 must keep their order,
    // since the move has to follow the press to become a drag.
    InputScript script = InputScript::parse(R"([
        {"t": 0.30, "type": "key", "key": "Escape", "action": "press"},
        {"t": 0.10, "type": "joystick", "dir": [0, 1], "until": 0.25},
        {"t": 0.40, "type": "pointerDown", "pos": [100, 200]},
        {"t": 0.40, "type": "pointerMove", "pos": [130, 200]},
        {"t": 0.50, "type": "pointerUp", "pos": [140, 200]}
    ])");
    ASSERT_TRUE(script.ok()) << script.error();
    ASSERT_EQ(script.events().size(), 5u);
    EXPECT_EQ(script.events()[0].type, InputScriptEvent::Type::Joystick) << "sorted by time";

    world.time().timeScale = 0.5f;  // the script follows game time, not real time
    // These frames pass 2 * 0.1 * 0.5 = 0.1 s of game time before playback starts. The same 0.1 is
    // subtracted from the recorded times so that they count from play().
    for (int i = 0; i < 2; ++i) world.frame(0.1f);  // the clock counts from play()
    input.play(script);
    std::vector<FrameRecord> frames;
    // 24 frames of 0.025 s make 0.6 s, which runs past the last event at 0.50 and lets the script
    // finish.
    for (int i = 0; i < 24; ++i) {
        world.frame(0.05f);  // 0.025 s of game time a frame
        frames.push_back({world.time().time - 0.1, stick->direction(), input.escapePressed(), input.pointerPressed(),
                          input.pointerHeld(), input.pointerReleased(), input.pointerPosition()});
    }
    EXPECT_FALSE(input.scriptPlaying());

    int escapes = 0;
    for (const FrameRecord& f : frames) {
        SCOPED_TRACE(f.time);
        // The hold includes its start and excludes its end. The tenth frame falls on 0.25 and must
        // already read centred; the 1e-6 absorbs rounding in the summed times.
        bool holding = f.time >= 0.1 - 1e-6 && f.time < 0.25 - 1e-6;
        // The scripted finger drags the stick too: 30 px of its 120 px radius.
        EXPECT_EQ(f.stick, holding ? Vec2(0, 1) : f.held ? Vec2(0.25f, 0) : Vec2());
        if (f.escape) {
            ++escapes;
            EXPECT_NEAR(f.time, 0.30, 1e-6);
        }
        if (f.pressed) {
            EXPECT_NEAR(f.time, 0.40, 1e-6);
            // Press and move share a time, so both land in one frame and the pointer is already at
            // 130, not at the 100 where it went down.
            EXPECT_EQ(f.pointer, (Vec2{130, 200}));
        }
        if (f.released) {
            EXPECT_NEAR(f.time, 0.50, 1e-6);
        }
        EXPECT_EQ(f.held, f.time >= 0.40 - 1e-6 && f.time < 0.50 - 1e-6);
    }
    // Counts frames that report Escape: a press lasting over several frames, or none at all, would
    // slip past the time check alone.
    EXPECT_EQ(escapes, 1);
}

TEST(InputScript, OpenJoystickHoldLastsUntilTheNextOrAStop) {
    World world;
    auto& input = world.ensureSystem<InputSystem>();
    // The list may also sit under "events" in an object; the test above passes a bare list.
    InputScript script = InputScript::parse(R"({"events": [
        {"t": 0, "type": "joystick", "dir": [1, 0]},
        {"t": 0.2, "type": "joystick", "dir": [0, -1]}
    ]})");
    ASSERT_TRUE(script.ok());
    input.play(script, ScriptClock::Unscaled);
    world.time().timeScale = 0;  // paused game; the unscaled clock still runs
    world.frame(0.1f);
    // The event at time 0 has been applied by the end of the first frame.
    EXPECT_EQ(input.stickOverride(), (Vec2{1, 0}));
    world.frame(0.1f);
    // The second of these frames reaches 0.3, clear of the 0.2 mark, so rounding in 0.1 + 0.1
    // cannot decide the outcome.
    world.frame(0.1f);
    EXPECT_EQ(input.stickOverride(), (Vec2{0, -1}));
    // The last direction has no "until", so the script counts as playing for as long as it holds.
    // stopScript() ends the playback and also clears the direction.
    EXPECT_TRUE(input.scriptPlaying());
    input.stopScript();
    EXPECT_FALSE(input.stickOverride());
}

TEST(InputScript, MalformedScriptsLogAnErrorAndHoldNoEvents) {
    struct Case {
        const char* name;
        const char* text;
        // A piece of text the logged error must contain. One bad event rejects the whole script:
        // in the unknown type case the message names event 1, and the event before it is not kept
        // either. Numbers are checked against float range, so 1e300 and -1e39 fail although JSON
        // can hold them.
        const char* logged;
    } cases[] = {
        {"not JSON", "[{\"t\": 1,", "not valid JSON"},
        {"not a list", R"({"t": 1})", "expected a list"},
        {"time not a number", R"([{"t": "soon", "type": "key", "key": "Escape"}])", "event 0"},
        {"missing time", R"([{"type": "key", "key": "Escape"}])", "missing \"t\""},
        {"negative time", R"([{"t": -1, "type": "key", "key": "Escape"}])", "negative"},
        {"unknown type", R"([{"t": 0, "type": "key", "key": "Space"}, {"t": 1, "type": "jump"}])", "event 1"},
        {"unknown key", R"([{"t": 1, "type": "key", "key": "F13"}])", "F13"},
        {"unknown action", R"([{"t": 1, "type": "key", "key": "Escape", "action": "hold"}])", "hold"},
        {"until before t", R"([{"t": 2, "type": "joystick", "dir": [0, 1], "until": 1}])", "until"},
        {"short position", R"([{"t": 1, "type": "pointerDown", "pos": [1]}])", "pos"},
        {"event not an object", R"([1, 2])", "event 0"},
        {"position beyond a float", R"([{"t": 1, "type": "pointerDown", "pos": [1e300, 0]}])", "pos"},
        {"direction beyond a float", R"([{"t": 1, "type": "joystick", "dir": [0, -1e39]}])", "dir"},
        {"text without a target", R"([{"t": 1, "type": "text", "text": "5"}])", "target"},
        {"text that is not text", R"([{"t": 1, "type": "text", "target": "A/b", "text": 5}])", "\"text\" must be text"},
        {"text with bytes that are not UTF-8", "[{\"t\": 1, \"type\": \"text\", \"target\": \"A/b\", \"text\": \"\xC3(\"}]",
         "not valid JSON"},
        {"nested too deep", R"([{"t": 1, "type": "key", "key": "Escape", "x": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}])", "deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that a message from an earlier one cannot satisfy the
        // checks.
        LogCapture log;
        InputScript s = InputScript::parse(c.text, "Scripts/test");
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.empty());
        EXPECT_TRUE(log.contains(c.logged, LogLevel::Error)) << s.error();
        // The name given to parse() has to be in the log too, so that an author can find the
        // script.
        EXPECT_TRUE(log.contains("Scripts/test", LogLevel::Error));
    }

    // Text typed by one event is kept short, and well-formed even in a script built in code.
    const std::string longest(kMaxScriptText, '9');
    // Builds the JSON value directly. The text parser, which refuses bad bytes as invalid JSON,
    // does not run on this path, so the event check itself has to catch them.
    auto textEvent = [](const std::string& text) {
        return Json::array({Json{{"t", 1}, {"type", "text"}, {"target", "A/b"}, {"text", text}}});
    };
    EXPECT_TRUE(InputScript::fromJson(textEvent(longest)).ok());
    // One text that is too long and two that are not UTF-8: an encoded surrogate after a 5, and a
    // five-byte sequence, a form UTF-8 does not have.
    for (const std::string& bad : {longest + "9", std::string("5\xED\xA0\x80"), std::string("\xF8\x88\x80\x80\x80")}) {
        LogCapture log;
        InputScript s = InputScript::fromJson(textEvent(bad), "Scripts/test");
        EXPECT_FALSE(s.ok()) << bad.size();
        EXPECT_TRUE(log.contains("\"text\" is", LogLevel::Error)) << s.error();
    }

    // Played, a failed script does nothing.
    World world;
    auto& input = world.ensureSystem<InputSystem>();
    LogCapture quiet;
    // A failed parse still returns a script that can be passed to play(). It holds no events, so
    // neither playback nor a stick direction begins.
    input.play(InputScript::parse("[oops", "bad"));
    world.frame(0.1f);
    EXPECT_FALSE(input.scriptPlaying());
    EXPECT_FALSE(input.stickOverride());
}

TEST(InputScript, MissingResourceIsAnError) {
    LogCapture log;
    // A missing file ends in the same state as a malformed one, failed and empty, and the error
    // names the path asked for.
    InputScript s = InputScript::load("Scripts/no_such_script");
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(log.contains("no_such_script", LogLevel::Error));
}
