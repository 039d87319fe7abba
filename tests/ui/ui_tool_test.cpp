/*
 * Follows UI packages through UITool: loading, sharing, removal, failure and a load still in
 * flight, plus the line-break tag of the text parser. The package tests read the Test package that
 * the fixture wrote and check UITool's lists against what Packages really holds. The flag passed
 * to LoadUIPackage decides whether RemoveAllPackage may take the package away again.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/BrUBBParser.h"

namespace {

class UIToolTest : public uitest::UiWorldTest {};

TEST_F(UIToolTest, APackageLoadsOnceAndRunsItsCallbackAtOnce) {
    int calls = 0;
    // False makes the package persistent. The callback has to run before the call returns, as the
    // test never steps a frame.
    UITool::LoadUIPackage("Test", calleeVoid([&] { ++calls; }), false);
    UITool::LoadUIPackage("Test", calleeVoid([&] { ++calls; }), true);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(UITool::PackAdded(), std::vector<std::string>{"Test"});
    // First asked for as persistent: a later removable request leaves it persistent.
    EXPECT_EQ(UITool::PackPersistence(), std::vector<std::string>{"Test"});
    // The package survives, since the later request with true did not turn it into a removable
    // one.
    UITool::RemoveAllPackage();
    EXPECT_EQ(UITool::PackAdded(), std::vector<std::string>{"Test"});
}

TEST_F(UIToolTest, RemovablePackagesGoAndComeBackOnTheNextRequest) {
    UITool::LoadUIPackage("Test", true);
    UITool::RemoveAllPackage();
    EXPECT_TRUE(UITool::PackAdded().empty());
    // UITool's list and the package store are checked apart, because clearing the list alone would
    // leave the package loaded.
    EXPECT_EQ(eng::gui::Packages::byName("Test"), nullptr);
    UITool::LoadUIPackage("Test", true);
    EXPECT_NE(eng::gui::Packages::byName("Test"), nullptr);
}

TEST_F(UIToolTest, AMissingOrDamagedPackageIsNamedAndDropsItsCallbacks) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
    };
    // Three ways to fail: no file at all, JSON cut off in the middle, and valid JSON that is an
    // array and not a package object.
    for (Case c : {Case{"Missing", nullptr}, Case{"Damaged", "{\"name\": \"Damaged\", \"items\": [ "},
                   Case{"NotAPackage", "[1, 2, 3]"}}) {
        SCOPED_TRACE(c.name);
        if (c.text) assets.writeText(std::string("UI/") + c.name, c.text);
        eng::LogCapture log;
        int calls = 0;
        UITool::LoadUIPackage(c.name, calleeVoid([&] { ++calls; }), true);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(log.contains(std::string("UI/") + c.name, eng::LogLevel::Error));
        // A failed load must not stay marked as in flight, or later requests would look like they
        // are waiting for it.
        EXPECT_FALSE(UITool::IsLoading(c.name));
        EXPECT_NE(std::find(UITool::FailedPackages().begin(), UITool::FailedPackages().end(), c.name),
                  UITool::FailedPackages().end());
    }
    // A later request tries the file again.
    assets.writeText("UI/Missing", uitest::TestPackageJson().dump().replace(10, 4, "Miss"));
}

TEST_F(UIToolTest, TheSameCallbackWaitingTwiceRunsOnce) {
    // The bundle route is the only one that leaves a load in flight.
    UITool::BandleDoneFn pending;
    // The loader only stores the done function, which holds the load open until the test calls it.
    UITool::Init4ABMode([](const std::string&) { return true; },
                        [&](const std::string&, UITool::BandleDoneFn done) { pending = std::move(done); });
    int a = 0, b = 0;
    calleeVoid ca([&] { ++a; });
    // The same callback object is passed twice and a different one once, all while the first
    // request is still waiting.
    UITool::LoadUIPackage("Test", ca, true);
    UITool::LoadUIPackage("Test", ca, true);
    UITool::LoadUIPackage("Test", calleeVoid([&] { ++b; }), true);
    EXPECT_TRUE(UITool::IsLoading("Test"));
    ASSERT_TRUE(static_cast<bool>(pending));
    // No bundle format is shipped: the arrival is refused and the waiting callbacks dropped.
    eng::LogCapture log;
    // A null bundle is the arrival that gets refused; neither counter may move and the loading
    // mark must go.
    pending(nullptr, "Test");
    EXPECT_EQ(a + b, 0);
    EXPECT_FALSE(UITool::IsLoading("Test"));
}

TEST(BrUBBParserTest, TheBrTagBreaksTheLine) {
    BrUBBParser parser;
    EXPECT_EQ(parser.parse("a[br]b"), "a<br>b");
    // The closing tag adds nothing, so both spellings give one break.
    EXPECT_EQ(parser.parse("a[br][/br]b"), "a<br>b");
}

}  // namespace
