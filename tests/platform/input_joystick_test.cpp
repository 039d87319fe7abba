// The input state of a frame, the on-screen joystick (drag, keys, forced release, hiding) and the
// runner's slide reading.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"

using namespace eng;

namespace {

constexpr float kStep = 0.02f;

struct InputWorld : ::testing::Test {
    World world;
    // Members are initialised in declaration order, so world has to stay above this reference,
    // which is taken from it.
    InputSystem& input = world.ensureSystem<InputSystem>();
    VirtualJoystick* stick = nullptr;

    void SetUp() override {
        registerInputComponents();
        stick = world.createObject("Stick")->addComponent<VirtualJoystick>();
        // A radius of 100 lets pixel offsets be read as hundredths of an axis: 50 px is 0.5.
        stick->radius = 100;
    }
    void frame() { world.frame(kStep); }
    // Puts the press and the move into the same frame, so the stick is already deflected when the
    // frame ends. The finger stays down; a test that wants the drag over must push the pointer up
    // itself.
    void drag(Vec2 from, Vec2 to) {
        input.pushPointerDown(from);
        input.pushPointerMove(to);
        frame();
    }
};

void expectAxes(const VirtualJoystick& s, float h, float v) {
    EXPECT_NEAR(s.horizontal(), h, 1e-4f);
    EXPECT_NEAR(s.vertical(), v, 1e-4f);
}

}  // namespace

TEST_F(InputWorld, DragSetsAxesFromWhereTheFingerWentDown) {
    struct Case {
        const char* name;
        Vec2 offset;  // pixels, screen y down
        // Axes are the offset divided by the radius, with y flipped because the stick counts up as
        // positive: {-30, 40} gives -0.3 and -0.4. A pull past the rim is cut to length 1 with its
        // direction kept, so {-400, -400} gives -0.70711 and 0.70711.
        float h, v;
    } cases[] = {
        {"up half", {0, -50}, 0, 0.5f},
        {"right full", {100, 0}, 1, 0},
        {"past the rim is clamped", {300, 0}, 1, 0},
        {"down left", {-30, 40}, -0.3f, -0.4f},
        {"far diagonal", {-400, -400}, -0.70711f, 0.70711f},
        {"no move", {0, 0}, 0, 0},
    };
    const Vec2 down{300, 1500};  // anywhere: the stick starts where the finger does
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(down, down + c.offset);
        EXPECT_TRUE(stick->isDragging());
        EXPECT_EQ(stick->origin(), down);
        expectAxes(*stick, c.h, c.v);
        // The knob stays inside the rim even when the finger is 300 px away; the small margin
        // allows for rounding.
        EXPECT_LE(Vec2::distance(stick->knobPosition(), down), stick->radius + 1e-3f);
        // The cases share one stick, so each lifts the finger and runs a frame before the next
        // press sets a new origin.
        input.pushPointerUp(down + c.offset);
        frame();
        EXPECT_FALSE(stick->isDragging());
        expectAxes(*stick, 0, 0);
    }
}

TEST_F(InputWorld, KeysDriveTheStickWhenNoFingerDoes) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        // Opposite keys cancel to 0, and a letter and an arrow for the same side count once, not
        // twice. Two sides together are scaled to length 1, which makes each axis 1 / sqrt(2) =
        // 0.70711, so diagonals are no faster.
        float h, v;
    } cases[] = {
        {"W", {Key::W}, 0, 1},
        {"Down arrow", {Key::Down}, 0, -1},
        {"A", {Key::A}, -1, 0},
        {"Right arrow", {Key::Right}, 1, 0},
        {"W and D", {Key::W, Key::D}, 0.70711f, 0.70711f},
        {"Left and Right cancel", {Key::Left, Key::Right}, 0, 0},
        {"arrow and letter of one side", {Key::Up, Key::W}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Key k : c.keys) input.setKey(k, true);
        frame();
        expectAxes(*stick, c.h, c.v);
        for (Key k : c.keys) input.setKey(k, false);
        frame();
        expectAxes(*stick, 0, 0);
    }
    // A drag wins over held keys.
    input.setKey(Key::W, true);
    // W alone would give a vertical of 1. The result is 50 / 100 = 0.5 across and 0 up, so the
    // drag replaces the keys and is not added to them.
    drag({500, 500}, {550, 500});
    expectAxes(*stick, 0.5f, 0);
    // Off, the keys do nothing.
    input.pushPointerUp({550, 500});
    // W is still held from the step above, so without this switch the stick would return to a
    // vertical of 1 once the finger lifts.
    stick->useKeyboard = false;
    frame();
    expectAxes(*stick, 0, 0);
}

TEST_F(InputWorld, ForcedReleaseIgnoresInputUntilItStartsAgain) {
    drag({500, 1000}, {500, 900});
    expectAxes(*stick, 0, 1);
    stick->release();
    expectAxes(*stick, 0, 0);  // at once, within the frame
    // The finger has not been lifted since release(), so its moves must not start a drag. A
    // pointer-up followed by a new press ends that state, as the next drag shows.
    input.pushPointerMove({560, 900});
    frame();
    EXPECT_FALSE(stick->isDragging()) << "the same finger does not grab it again";
    expectAxes(*stick, 0, 0);
    input.pushPointerUp({560, 900});
    drag({200, 200}, {200, 250});
    expectAxes(*stick, 0, -0.5f);
    input.pushPointerUp({200, 250});
    frame();

    input.setKey(Key::A, true);
    frame();
    expectAxes(*stick, -1, 0);
    // The same rule holds for keys: A is still down but stays ignored until it has gone up for a
    // frame and is pressed again.
    stick->release();
    frame();
    expectAxes(*stick, 0, 0);
    input.setKey(Key::A, false);
    frame();
    input.setKey(Key::A, true);
    frame();
    expectAxes(*stick, -1, 0);
    input.setKey(Key::A, false);

    // A scripted direction let go of stays ignored until a new one is set.
    input.setStickOverride({0, 1});
    frame();
    expectAxes(*stick, 0, 1);
    // The override is still set at this point, so it is release() that silences it. Setting {1, 0}
    // counts as a fresh start and drives the stick again.
    stick->release();
    frame();
    expectAxes(*stick, 0, 0);
    input.setStickOverride({1, 0});
    frame();
    expectAxes(*stick, 1, 0);
}

TEST_F(InputWorld, HiddenStickReadsCentredAndIgnoresInput) {
    drag({500, 1000}, {500, 900});
    EXPECT_TRUE(stick->isActive());
    stick->hide();
    EXPECT_FALSE(stick->isActive());
    expectAxes(*stick, 0, 0);
    // The finger from the drag is still down and a key is added, so both sources are tried while
    // the stick is hidden.
    input.pushPointerMove({500, 800});
    input.setKey(Key::D, true);
    frame();
    expectAxes(*stick, 0, 0);
    input.setKey(Key::D, false);
    // Finger and key are let go before show(), so the drag that follows starts from a fresh press.
    input.pushPointerUp({500, 800});
    frame();

    stick->show();
    EXPECT_TRUE(stick->isActive());
    drag({100, 100}, {150, 100});
    expectAxes(*stick, 0.5f, 0);

    // A disabled component is not active either, and lets go.
    stick->setEnabled(false);
    EXPECT_FALSE(stick->isActive());
    // Read without a frame in between and with the finger still down: disabling centres the stick
    // at once, as hide() does.
    expectAxes(*stick, 0, 0);
}

TEST_F(InputWorld, DeadZoneCentresSmallDeflections) {
    // The zone is a fraction of the radius, here 20 px. A pull of 15 px reads 0, while 30 px reads
    // its full 0.3: values outside the zone are not rescaled to start from 0.
    stick->deadZone = 0.2f;
    drag({500, 500}, {515, 500});
    expectAxes(*stick, 0, 0);
    input.pushPointerMove({530, 500});
    frame();
    expectAxes(*stick, 0.3f, 0);
}

TEST_F(InputWorld, PressAndReleaseInOneFrameBothShow) {
    input.pushPointerDown({10, 10});
    input.pushPointerUp({12, 10});
    input.setKey(Key::Escape, true);
    input.setKey(Key::Escape, false);
    frame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_TRUE(input.pointerReleased());
    // Pressed and released are events gathered over the frame, while held is the state at its end.
    // That is how a tap shorter than a frame is still noticed. The next frame clears the events.
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(input.escapePressed());
    EXPECT_TRUE(input.keyUp(Key::Escape));
    EXPECT_FALSE(input.key(Key::Escape));
    frame();
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_FALSE(input.pointerReleased());
    EXPECT_FALSE(input.escapePressed());
    EXPECT_FALSE(input.keyUp(Key::Escape));
}

TEST_F(InputWorld, SlideReportsPerFrameMovementOfThePrimaryPointer) {
    input.setScreenSize(720, 1280);
    input.pushPointerMove({400, 600});  // hovering: no movement counted
    input.pushPointerDown({500, 600});
    input.pushPointerMove({530, 600});
    input.pushPointerMove({560, 590});
    input.pushPointerDown({100, 100}, 1);  // a second finger is ignored
    input.pushPointerMove({0, 100}, 1);
    frame();
    SlideState s = input.slide();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.held);
    // The moves after the press add up: 500 to 560 is 60 across and 600 to 590 is -10. The jump
    // from the hover point at 400 to the press at 500 is left out.
    EXPECT_EQ(s.delta, (Vec2{60, -10}));
    EXPECT_EQ(s.position, (Vec2{560, 590}));
    EXPECT_EQ(s.screenWidth, 720.0f);

    frame();
    s = input.slide();
    EXPECT_FALSE(s.pressed);
    EXPECT_TRUE(s.held);
    // A frame without events has no movement, though the finger is still held; the delta does not
    // carry over.
    EXPECT_EQ(s.delta, Vec2{});

    input.pushPointerUp({500, 590});
    frame();
    s = input.slide();
    EXPECT_TRUE(s.released);
    EXPECT_FALSE(s.held);
    // The lift's own position counts as movement: 560 to 500 gives -60 in the frame that reports
    // the release.
    EXPECT_EQ(s.delta, (Vec2{-60, 0}));

    // Focus lost while holding: everything lets go.
    input.pushPointerDown({10, 10});
    input.setKey(Key::W, true);
    frame();
    // Letting go this way produces the usual events in the next frame, so code that waits for a
    // pointer release or a key-up still gets it.
    input.releaseAll();
    frame();
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_FALSE(input.key(Key::W));
    EXPECT_TRUE(input.keyUp(Key::W));
}

TEST(InputKeys, NamesMapBothWays) {
    // The cast relies on Key values running from 0 to kKeyCount - 1 without gaps. A key whose name
    // is missing or shared with another would fail here.
    for (int i = 0; i < kKeyCount; ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(k)), k);
    }
    EXPECT_EQ(keyFromName("ArrowLeft"), Key::Left);
    EXPECT_EQ(keyFromName("escape"), Key::Escape);
    // An unknown name gives no key at all, which lets a caller such as the script reader tell a
    // typo from a real key.
    EXPECT_EQ(keyFromName("F13"), std::nullopt);
}
