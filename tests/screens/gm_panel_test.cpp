// The runner's developer panel in a fresh game booted into the real runner scene, with the real UI
// packages: F1 opens it only in a developer run, and its fields are typed and set by its buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../game_test_support.h"
#include "foundation/developer_switch.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "screens/GmUIWindow.h"
#include "screens/ScreensLaterSteps.h"
#include "state/LangueModel.h"
#include "state/ParkourModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

// Boots a fresh game into the runner's scene, then works the developer panel through the input
// system: F1 opens it, taps focus its fields, and typed text goes in before a button is pressed.
// The tests then read the results back from ParkourModel, ParkourManager and PlayerControl. boot()
// has to come before openPanel(), and set() needs the panel open because it reads through panel()
// directly. The tuning values live in a singleton that outlasts each test, so SetUp() remembers
// them and TearDown() puts them back.
class GmPanelTest : public gametest::GameWorldTest {
protected:
    // The tuning values as they stood before the test. TearDown() restores from them, and the
    // refusal test compares against them to show that nothing changed.
    float filt = 0, leg = 0, move = 0;
    void SetUp() override {
        WindowManager::Reset();
        WinTool::Reset();
        UITool::Reset();
        UIStacker::Reset();
        eng::gui::Packages::removeAll();
        LangueModel::inst().Reset();
        const ParkourModel& m = ParkourModel::inst();
        filt = m.SLIDE_FILT_VALUE, leg = m.LEG_CLOSE_SPEED, move = m.MOVE_SPEED;
        startFresh(5);
        // The stage and the input system get the same size, so a point that tap() takes from the
        // stage means the same place when it is pushed as a pointer position.
        eng::gui::stageOf(world).setScreenSize(720, 1280);
        world.ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        // The switch is static and openPanel() turns it on. Left on, it would let the first F1 of
        // a later test open the panel where a normal run is expected.
        DeveloperSwitch::Set(false);
        ParkourModel& m = ParkourModel::inst();
        m.SLIDE_FILT_VALUE = filt, m.LEG_CLOSE_SPEED = leg, m.MOVE_SPEED = move;
        WindowManager::Reset();
        WinTool::Reset();
        UITool::Reset();
        eng::gui::Packages::removeAll();
    }
    void boot() {
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        eng::consent::Settings consent;
        consent.autoAnswer = true;
        eng::consent::Consent::configure(consent);
        ScreensLaterSteps::StartServices();
        // Stops as soon as both the tap window and the player exist. Otherwise it gives up after
        // 2000 frames, which with 2 ms of sleep each is at least four seconds of real time, and
        // the scene name check follows.
        for (int i = 0; i < 2000 && !(WindowManager::GetWindow(WindowId::GAME_TAP_START) && PlayerControl::inst()); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(world.sceneName(), "StanckGame");
        step(5);
    }
    // Down and up fall in different frames, so the press is seen on a frame of its own before the
    // release.
    void pressF1() {
        auto& input = world.ensureSystem<eng::InputSystem>();
        input.setKey(eng::Key::F1, true);
        step();
        input.setKey(eng::Key::F1, false);
        step(2);
    }
    // Null when the window is not open, and also when the window under that id is of another type.
    static GmUIWindow* panel() { return dynamic_cast<GmUIWindow*>(WindowManager::GetWindow(WindowId::GM_UI)); }
    void openPanel() {
        DeveloperSwitch::Set(true);
        pressF1();
        ASSERT_NE(panel(), nullptr);
        ASSERT_NE(panel()->frame(), nullptr);
    }
    // Presses the middle of the widget found at the path, with press and release in separate
    // frames. A missing widget or one without a screen position fails with the path in the
    // message.
    void tap(const std::string& path) {
        auto& stage = eng::gui::stageOf(world);
        eng::gui::Widget* w = stage.findByPath(path);
        ASSERT_NE(w, nullptr) << path;
        auto centre = stage.screenCenter(*w);
        ASSERT_TRUE(centre.has_value()) << path;
        auto& input = world.ensureSystem<eng::InputSystem>();
        input.pushPointerDown(*centre);
        step(1);
        input.pushPointerUp(*centre);
        step(2);
    }
    // Taps a field, erases it, types `text` through the input system and presses the button beside it.
    void set(eng::Handle<eng::gui::TextInput> UI::Main::UIGmUIFrame::*field, const char* button, const std::string& text) {
        // The field arrives as a pointer to a frame member, so one helper serves every text field
        // of the panel.
        eng::gui::TextInput* input = (panel()->frame()->*field).get();
        ASSERT_NE(input, nullptr);
        tap("GM_UI/" + input->name());
        ASSERT_TRUE(input->focused());
        auto& keys = world.ensureSystem<eng::InputSystem>();
        // The length is read once, before any key is handled, and gives one Backspace per
        // character: "0.001" takes five, an empty field none.
        for (std::size_t i = input->text().size(); i > 0; --i) {
            keys.setKey(eng::Key::Backspace, true);
            keys.setKey(eng::Key::Backspace, false);
        }
        keys.pushText(text);
        step(1);
        // Checked before the button is pressed, so a typing failure is not mistaken for the panel
        // refusing the text.
        ASSERT_EQ(input->text(), text);
        tap(std::string("GM_UI/") + button);
    }
};

TEST_F(GmPanelTest, F1OpensAndClosesThePanelOnlyInADeveloperRun) {
    boot();
    // Starts after boot(), so only lines logged from the key press onwards can match.
    eng::LogCapture log;
    pressF1();
    EXPECT_EQ(panel(), nullptr) << "a normal run never shows it";
    EXPECT_FALSE(GmUIWindow::OpenIfDeveloper());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(log.contains("only in a developer run"));

    openPanel();
    EXPECT_EQ(WindowManager::GetWindow(WindowId::GM_UI_MART), nullptr) << "only the runner's own panel";
    auto& f = *panel()->frame();
    EXPECT_EQ(f.txtLevel->text(), "1");
    EXPECT_EQ(f.txtFilt->text(), "0.001");
    EXPECT_EQ(f.txtLegSpeed->text(), "5.5");
    EXPECT_EQ(f.txtMoveSpeed->text(), "5");
    pressF1();
    // Closing is not immediate, so the test allows up to two seconds for the window to go.
    ASSERT_TRUE(runUntil([] { return panel() == nullptr; }, 2.0f));
    pressF1();
    EXPECT_NE(panel(), nullptr) << "and opens again";
}

TEST_F(GmPanelTest, TextThatIsNotAFittingNumberIsRefusedWithALineAndChangesNothing) {
    boot();
    openPanel();
    using F = UI::Main::UIGmUIFrame;
    struct Case {
        eng::Handle<eng::gui::TextInput> F::*field;
        const char* button;
        const char* text;
        const char* line;
    };
    // The rows cover text that is no number and numbers out of range: the filter refuses 1 and
    // negatives, the leg speed refuses 0, the move speed refuses negatives and non-finite values.
    const Case cases[] = {
        {&F::txtLevel, "btnLevel", "abc", "is not a whole number"},
        {&F::txtLevel, "btnLevel", "2.5", "is not a whole number"},
        {&F::txtLevel, "btnLevel", "", "is not a whole number"},
        {&F::txtLevel, "btnLevel", "0", "no map 0"},
        {&F::txtLevel, "btnLevel", "99", "no map 99"},
        {&F::txtFilt, "btnFilt", "x", "swipe filter \"x\""},
        {&F::txtFilt, "btnFilt", "1", "swipe filter \"1\""},
        {&F::txtFilt, "btnFilt", "-0.1", "swipe filter"},
        {&F::txtLegSpeed, "btnLegSpeed", "0", "leg speed \"0\""},
        {&F::txtLegSpeed, "btnLegSpeed", "fast", "leg speed"},
        {&F::txtMoveSpeed, "btnMoveSpeed", "-2", "move speed \"-2\""},
        {&F::txtMoveSpeed, "btnMoveSpeed", "inf", "move speed"},
        {&F::txtMoveSpeed, "btnMoveSpeed", "nan", "move speed"},
    };
    const ParkourModel& m = ParkourModel::inst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each row, so a warning from an earlier row with the same wording
        // cannot satisfy this one.
        eng::LogCapture log;
        set(c.field, c.button, c.text);
        EXPECT_TRUE(log.contains(c.line, eng::LogLevel::Warning));
        EXPECT_EQ(ParkourManager::inst()->BuiltMapId(), 1);
        EXPECT_EQ(m.curMapId(), 1);
        EXPECT_FLOAT_EQ(m.SLIDE_FILT_VALUE, filt);
        EXPECT_FLOAT_EQ(m.LEG_CLOSE_SPEED, leg);
        EXPECT_FLOAT_EQ(m.MOVE_SPEED, move);
    }
}

TEST_F(GmPanelTest, NumbersSetTheTuningAndALevelBuildsThatMapWithAFreshStart) {
    boot();
    openPanel();
    using F = UI::Main::UIGmUIFrame;
    ParkourModel& m = ParkourModel::inst();
    set(&F::txtFilt, "btnFilt", " 0.05 ");
    // The spaces typed around 0.05 are ignored.
    EXPECT_FLOAT_EQ(m.SLIDE_FILT_VALUE, 0.05f);
    set(&F::txtLegSpeed, "btnLegSpeed", "8");
    EXPECT_FLOAT_EQ(m.LEG_CLOSE_SPEED, 8.0f);
    // Waiting for the start, the player stays put; the run starts at the new speed.
    set(&F::txtMoveSpeed, "btnMoveSpeed", "7");
    EXPECT_FLOAT_EQ(m.MOVE_SPEED, 7.0f);
    EXPECT_FLOAT_EQ(PlayerControl::inst()->GetSpeed(), 0.0f);
    ParkourManager::inst()->TapToStart();
    step();
    EXPECT_FLOAT_EQ(PlayerControl::inst()->GetSpeed(), 7.0f);
    set(&F::txtMoveSpeed, "btnMoveSpeed", "9");
    EXPECT_FLOAT_EQ(PlayerControl::inst()->GetSpeed(), 9.0f) << "a running player takes it at once";

    // Kept only to compare addresses; building a map replaces the player, so this must not be
    // dereferenced afterwards.
    PlayerControl* before = PlayerControl::inst();
    set(&F::txtLevel, "btnLevel", "3");
    step(2);
    EXPECT_EQ(ParkourManager::inst()->BuiltMapId(), 3);
    EXPECT_EQ(m.curMapId(), 3);
    EXPECT_EQ(eng::Prefs::instance().getInt("kp_MapId"), 3) << "the map is saved";
    // The built map and the shown level are separate numbers: here map 3 is built while the level
    // still reads 1.
    EXPECT_EQ(m.showMapId(), 1) << "the shown level stays";
    EXPECT_FALSE(m.gameStart);
    EXPECT_NE(PlayerControl::inst(), before) << "a fresh player";
    EXPECT_NE(WindowManager::GetWindow(WindowId::GAME_TAP_START), nullptr);
}

TEST(GmPanelNumbers, OnlyWholeTextReadsAsANumber) {
    // An empty optional means the text is refused. "2.5" is a number but not a whole one, and
    // 99999999999 fits a float but exceeds the int range.
    struct Case {
        const char* text;
        std::optional<float> number;
        std::optional<int> whole;
    };
    const Case cases[] = {
        {"5", 5.0f, 5}, {" 12 ", 12.0f, 12}, {"+3", 3.0f, 3}, {"-4", -4.0f, -4}, {"2.5", 2.5f, std::nullopt},
        {"1e-3", 0.001f, std::nullopt}, {"4x", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt}, {"1 2", std::nullopt, std::nullopt},
        {"99999999999", 99999999999.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Two empty optionals compare equal, and floats are compared exactly, so "1e-3" must give
        // the very value of 0.001f.
        EXPECT_EQ(GmUIWindow::ReadNumber(c.text), c.number);
        EXPECT_EQ(GmUIWindow::ReadWholeNumber(c.text), c.whole);
    }
}

}  // namespace
