// The settings, rating and contact windows in the booted shop: opened from the heads-up display's
// settings button and tapped on the stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/msg_type.h"
#include "platform/gui/controller.h"
#include "platform/gui/transition.h"
#include "platform/log/log.h"
#include "screens/MartContactUsWindow.h"
#include "screens/MartEvaluateWindow.h"
#include "screens/MartSettingWindow.h"
#include "shop_window_test_support.h"
#include "state/PrefsDef.h"

namespace {

// Drives the shop's settings, rating and contact windows by tapping stage paths, then checks the
// saved preference, the URL handed to the application, the log and which windows remain open. The
// windows form a chain: openSettings() starts from the shop's own button and openRating() goes
// through the settings window, which stays open beneath. Tests call boot() first, and the
// accessors return a usable window only while it is open. The log capture belongs to the fixture,
// so tests that loop over cases clear it each time round.
class SettingWindowsTest : public shoptest::ShopWindowTest {
protected:
    eng::LogCapture log;
    MartSettingWindow* settings() const { return window<MartSettingWindow>(WindowId::SETTING); }
    MartEvaluateWindow* rating() const { return window<MartEvaluateWindow>(WindowId::EVALUATE); }
    MartContactUsWindow* contact() const { return window<MartContactUsWindow>(WindowId::CONTACT_US); }
    // Page 0 shows vibration on and page 1 shows it off. The settings window must be open, since
    // the path is followed without a check.
    int switchPage() const { return settings()->frame()->comShake->btnSwitch->ctrlState->selectedIndex(); }
    void openSettings() {
        tap("MART_SCENE/btnSetting");
        step(30);
        ASSERT_NE(settings(), nullptr) << "the settings button opens the settings window";
    }
    void openRating() {
        openSettings();
        tap("SETTING/btnEvalueate");
        step(30);
        ASSERT_NE(rating(), nullptr);
    }
};

TEST_F(SettingWindowsTest, TheVibrationSwitchFlipsTheSavedSettingAndShowsIt) {
    boot();
    ASSERT_TRUE(CommonModel::inst().openVibrate());
    openSettings();
    MartSettingWindow* w = settings();
    EXPECT_TRUE(w->modal);
    EXPECT_TRUE(w->useModal);
    EXPECT_EQ(switchPage(), 0);
    tap("SETTING/comShake/btnSwitch");
    EXPECT_FALSE(CommonModel::inst().openVibrate());
    // The fallback of -1 tells a saved 0 apart from a key that was never written.
    EXPECT_EQ(eng::Prefs::instance().getInt(PrefsDef::SETTING_VIBRATE, -1), 0);
    EXPECT_EQ(switchPage(), 1);
    // The music row switches nothing.
    tap("SETTING/comMusic/btnSwitch");
    EXPECT_FALSE(CommonModel::inst().openVibrate());
    tap("SETTING/comShake/btnSwitch");
    EXPECT_TRUE(CommonModel::inst().openVibrate());
    EXPECT_EQ(eng::Prefs::instance().getInt(PrefsDef::SETTING_VIBRATE, -1), 1);
    EXPECT_EQ(switchPage(), 0);

    // Opened again with vibration off, the switch shows it.
    CommonModel::inst().setOpenVibrate(false);
    // The model was changed behind the open window, so the window is closed and opened again to
    // show that it reads the setting on opening.
    tap("SETTING/btnClose");
    step(30);
    EXPECT_FALSE(open(WindowId::SETTING));
    openSettings();
    EXPECT_EQ(switchPage(), 1);
}

TEST_F(SettingWindowsTest, TheLastStarTouchedDecidesBetweenTheStorePageAndTheContactWindow) {
    // Star numbers count from 0, so 4 taps imgStar5. {4, 2} ends on the third star and leads to
    // the contact window although the fifth was touched first; an empty list rates without
    // choosing and leads there too.
    struct Case {
        std::vector<int> stars;
        bool store;
    } cases[] = {{{4}, true}, {{4, 2}, false}, {{}, false}, {{0}, false}, {{1, 3, 4}, true}};
    boot();
    // The store link is built from this identifier, which the expected URL below repeats.
    eng::Application::setIdentifier("com.stackmart.test");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stars " << c.stars.size() << " store " << c.store);
        // Without this, the store link logged by an earlier case would still match in a case that
        // expects none.
        log.clear();
        openRating();
        for (int s : c.stars) tap("EVALUATE/imgStar" + std::to_string(s + 1));
        tap("EVALUATE/btnEvaluate");
        step(30);
        EXPECT_FALSE(open(WindowId::EVALUATE)) << "rating closes the rating window";
        EXPECT_EQ(open(WindowId::CONTACT_US), !c.store);
        EXPECT_EQ(log.contains("open url market://details?id=com.stackmart.test"), c.store);
        EXPECT_TRUE(open(WindowId::SETTING)) << "the settings window stays open below";
        // The contact window was opened last, over the settings window, so it is closed first.
        if (!c.store) tap("CONTACT_US/btnClose");
        tap("SETTING/btnClose");
        step(30);
        EXPECT_FALSE(open(WindowId::SETTING) || open(WindowId::CONTACT_US));
    }
    // Leaving the scene closes the whole chain.
    openRating();
    MsgType::CLOSE_ALL_WINDOW();
    step(30);
    EXPECT_FALSE(open(WindowId::SETTING) || open(WindowId::EVALUATE));
}

TEST_F(SettingWindowsTest, StarsLightUpToTheChosenOneAndTheButtonShowsOnlyOnce) {
    boot();
    openRating();
    auto* f = rating()->frame();
    // -1 stands for no star chosen yet; the tap on imgStar3 below turns it into 2.
    EXPECT_EQ(rating()->selectedIndex(), -1);
    EXPECT_TRUE(f->tFinger->playing());
    EXPECT_TRUE(f->imgFinger->visible());
    tap("EVALUATE/imgStar3");
    EXPECT_EQ(rating()->selectedIndex(), 2);
    EXPECT_FALSE(f->tFinger->playing());
    EXPECT_FALSE(f->imgFinger->visible());
    // With index 2 chosen, stars 0 to 2 have alpha 1 and the remaining two have alpha 0.
    const float lit[] = {f->imgStar1->alpha(), f->imgStar2->alpha(), f->imgStar3->alpha(), f->imgStar4->alpha(),
                         f->imgStar5->alpha()};
    EXPECT_EQ(std::vector<float>(lit, lit + 5), (std::vector<float>{1, 1, 1, 0, 0}));
    // Once the reveal has finished, a later playing() that returns true could only mean that it
    // was started again.
    step(60);  // the reveal ends
    ASSERT_FALSE(f->tShowBtn->playing());
    // A finger sliding from the first star to the fourth picks the fourth; the reveal stays played.
    auto& stage = eng::gui::stageOf(world);
    auto& input = world.ensureSystem<eng::InputSystem>();
    // The press alone already chooses the first star, and the move while held carries the choice
    // on to the fourth, index 3.
    input.pushPointerDown(*stage.screenCenter(*f->imgStar1));
    step(1);
    EXPECT_FALSE(f->tShowBtn->playing());
    input.pushPointerMove(*stage.screenCenter(*f->imgStar4));
    step(1);
    input.pushPointerUp(*stage.screenCenter(*f->imgStar4));
    step(1);
    EXPECT_EQ(rating()->selectedIndex(), 3);
    EXPECT_FALSE(f->tShowBtn->playing());
    EXPECT_EQ(f->imgStar4->alpha(), 1);
    EXPECT_EQ(f->imgStar5->alpha(), 0);
    // A mouse passing over the fifth star without a press also counts.
    input.pushPointerMove(*stage.screenCenter(*f->imgStar5));
    step(2);
    EXPECT_EQ(rating()->selectedIndex(), 4);
    // Valid indexes run from 0 to 4, so 7 is logged and the earlier choice of 4 stays.
    rating()->OnStarOver(7);
    EXPECT_EQ(rating()->selectedIndex(), 4);
    EXPECT_TRUE(log.contains("no star 7"));
}

TEST_F(SettingWindowsTest, TheContactWindowWritesOnlyToAPlainConfiguredAddress) {
    struct Case {
        const char* address;
        bool sent;
    } cases[] = {{"", false},
                 {"help@stackmart.test", true},
                 {"help@stackmart.test?cc=else@where.test", false},
                 {"a b@stackmart.test", false},
                 {"help@localhost", false}};
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        log.clear();
        // Forgets the URL opened by an earlier case; otherwise a refused address that follows a
        // sent one would still find the old mailto link.
        eng::Application::resetToDefaults();
        // Set before the window opens, because the notice about a missing address is checked as
        // soon as it is up.
        EmailTool::SetSupportAddress(c.address);
        openWindow(WindowId::CONTACT_US);
        ASSERT_NE(contact(), nullptr);
        EXPECT_EQ(find("CONTACT_US/txtNoAddress") != nullptr, !c.sent) << "the window says when there is no address";
        tap("CONTACT_US/btnContactUs");
        step(30);
        const std::string& url = eng::Application::lastOpenedUrl();
        if (c.sent) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the URL begins with the address and subject.
            EXPECT_EQ(url.rfind(std::string("mailto:") + c.address + "?subject=", 0), 0u) << url;
            // The body is percent-encoded: a space becomes %20 and the apostrophe %27.
            EXPECT_NE(url.find("body=---Please%20don%27t%20delete"), std::string::npos) << url;
            EXPECT_FALSE(open(WindowId::CONTACT_US)) << "handing the mail over closes the window";
        } else {
            EXPECT_EQ(url, "");
            EXPECT_TRUE(log.contains("no mail opened", eng::LogLevel::Warning));
            EXPECT_TRUE(open(WindowId::CONTACT_US));
            tap("CONTACT_US/btnClose");
            step(30);
            EXPECT_FALSE(open(WindowId::CONTACT_US));
        }
    }
}

TEST_F(SettingWindowsTest, AWindowClosedFromItsOwnButtonIsFreedOnlyAfterTheFrame) {
    boot();
    openSettings();
    // The handle reads as null once the window has been freed, so it can be asked about a window
    // that may be gone, where a raw pointer could not.
    eng::Handle<MartSettingWindow> handle(settings());
    eng::gui::Widget* close = find("SETTING/btnClose");
    ASSERT_NE(close, nullptr);
    // The click's handler closes the window: it is disposed at once but freed only after the frame.
    eng::gui::PointerEvent click{eng::gui::PointerEventType::Click, close, close, {}, 0};
    // Dispatched directly instead of through tap(), which runs frames: the checks below need the
    // moment after the handler and before the frame ends.
    close->dispatch(click);
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_TRUE(handle->isDisposed());
    EXPECT_FALSE(open(WindowId::SETTING));
    step(30);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_FALSE(open(WindowId::SETTING));
}

TEST(ContactAddress, OnlyPlainMailAddressesAreUsable) {
    for (const char* ok : {"help@stackmart.test", "first.last+tag@mail.example.org", "a_b-c@x.io"})
        EXPECT_TRUE(MartContactUsWindow::IsUsableAddress(ok)) << ok;
    // Each entry breaks one rule: a missing part, a second @, a domain without an inner dot or
    // with one at its edge, white space, or a character such as ?, &, #, % or < that has a meaning
    // in a link or markup.
    for (const char* bad : {"", "help", "@x.io", "help@", "a@b@c.io", "help@x", "help@.x.io", "help@x.io.",
                            "help@x.io?body=hi", "help@x.io&cc=y@z.io", "he lp@x.io", "help@x.io\n", "<help@x.io>",
                            "help@x.io#frag", "help%40x.io"})
        EXPECT_FALSE(MartContactUsWindow::IsUsableAddress(bad)) << bad;
}

}  // namespace

namespace {

// A device language with the window title and rating button text expected for it.
struct LanguageCase {
    const char* device;
    const char* title;
    const char* rate;
};

class SettingWindowsLanguageTest : public SettingWindowsTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(SettingWindowsLanguageTest, LabelsShowInTheDevicesLanguageAndFallBackToEnglish) {
    const LanguageCase& c = GetParam();
    // Set before boot() so that the game starts up with this language.
    eng::Application::setSystemLanguage(c.device);
    boot();
    openSettings();
    ASSERT_NE(find("SETTING/txtTitle"), nullptr);
    EXPECT_EQ(find("SETTING/txtTitle")->text(), c.title);
    EXPECT_EQ(find("SETTING/btnEvalueate")->text(), c.rate);
}

// The Swedish row is the fallback case: it expects the English labels.
INSTANTIATE_TEST_SUITE_P(Devices, SettingWindowsLanguageTest,
                         testing::Values(LanguageCase{"German", "Einstellungen", "Bewerte uns"},
                                         LanguageCase{"Japanese", "設定", "レビューする"},
                                         LanguageCase{"French", "Paramètres", "Notez-nous"},
                                         LanguageCase{"Swedish", "Settings", "Rate us"}));

// Every shipped UI text file reads whole: each of its entries is a label as authored.
TEST(UiTextFiles, EachLanguageFileReadsWithoutLoss) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(MART_ASSETS) / "Langue")) {
        const std::string name = entry.path().filename().string();
        // "_ui.txt" has seven characters. The length test comes first because for a shorter name
        // the subtraction would wrap around and substr would throw.
        if (name.size() < 7 || name.substr(name.size() - 7) != "_ui.txt") continue;
        ++files;
        std::ifstream in(entry.path());
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A capture per file, so a "malformed" line is blamed on the file that caused it.
        eng::LogCapture log;
        eng::gui::Packages::setStringsSource(xml);
        EXPECT_FALSE(log.contains("malformed")) << name;
        const bool source = name == "en_US_ui.txt";
        // Only the English file may leave "Settings" as it is; in every other file an unchanged
        // word means that the entry was not translated.
        EXPECT_EQ(eng::gui::Packages::translate("", "", "", "Settings") == "Settings", source) << name;
        // The placeholder has to survive translation, or the level number would have nowhere to
        // go.
        EXPECT_EQ(eng::gui::Packages::translate("", "", "", "Level {map=1}").find("{map=1}") != std::string::npos,
                  true)
            << name;
    }
    // The strings source is shared by all of Packages, so the last file's text is replaced before
    // other tests run.
    eng::gui::Packages::setStringsSource("");
    // The loop would also pass if no file matched; the count catches that, as well as a language
    // file added or lost.
    EXPECT_EQ(files, 20);
}

}  // namespace
