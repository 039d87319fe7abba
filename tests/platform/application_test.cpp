/*
 * Checks the process-wide application settings, the opening of links and the naming of the system
 * language. A link passes a scheme check first; an accepted one is recorded, and it goes to a
 * launcher only when external opening is switched on. Most link tests put a recording function in
 * the launcher's place, while two let the real spawn run against a PATH of their own. Because
 * settings and environment belong to the whole process, each test starts from the defaults and
 * puts back what it changed.
 */
#include "platform/app/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/log/log.h"

namespace fs = std::filesystem;
using eng::Application;
using eng::LogCapture;
using eng::LogLevel;

namespace {

// The settings are static, so they are reset before a test, against what ran earlier, and after
// it, for what runs next.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::resetToDefaults(); }
    void TearDown() override { Application::resetToDefaults(); }
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may not survive setenv. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that didn't exist before is removed again, not left behind as an empty string.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    // Empty means the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> old_;
};

TEST_F(ApplicationTest, SwitchesAndIdentityStartAtTheirDefaultsAndCanBeSet) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Application::orientation(), eng::Orientation::Portrait);
    EXPECT_FALSE(Application::sleepTimeoutNever());
    EXPECT_TRUE(Application::multiTouchEnabled());
    EXPECT_FALSE(Application::allowExternalOpen());
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_EQ(Application::identifier(), "com.stackmart.game");
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_EQ(Application::productName(), "Stack Mart");
    // Model and system come from the host, so only their presence can be checked until a test sets
    // its own.
    EXPECT_FALSE(Application::deviceModel().empty());
    EXPECT_FALSE(Application::operatingSystem().empty());

    // The switches get values other than the defaults checked above, so a setter that did nothing
    // would show.
    Application::setTargetFrameRate(60);
    Application::setOrientation(eng::Orientation::Auto);
    Application::setSleepTimeoutNever(true);
    Application::setMultiTouchEnabled(false);
    Application::setPlaying(true);
    Application::setQuitting(true);
    Application::setDeviceModel("Test Phone");
    Application::setOperatingSystem("TestOS 1");
    Application::setVersion("2.3.4");
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Application::orientation(), eng::Orientation::Auto);
    EXPECT_TRUE(Application::sleepTimeoutNever());
    EXPECT_FALSE(Application::multiTouchEnabled());
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(Application::deviceModel(), "Test Phone");
    EXPECT_EQ(Application::operatingSystem(), "TestOS 1");
    EXPECT_EQ(Application::version(), "2.3.4");
}

struct UrlCase {
    std::string url;
    bool accepted;
};

class OpenUrlTest : public ::testing::TestWithParam<UrlCase> {
protected:
    void SetUp() override { Application::resetToDefaults(); }
    void TearDown() override { Application::resetToDefaults(); }
};

TEST_P(OpenUrlTest, OnlyWebAndMailLinksReachTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Without this the launcher is not called even for an accepted link.
    Application::setAllowExternalOpen(true);
    // Stands in for the real spawn and keeps the argument list of each call, so nothing is
    // started.
    Application::setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    LogCapture log;
    const auto& c = GetParam();
    EXPECT_EQ(Application::openURL(c.url), c.accepted);
    // The request is logged before its fate is known: refused links appear in the log too.
    EXPECT_TRUE(log.contains("open url " + c.url, LogLevel::Info));
    if (c.accepted) {
        ASSERT_EQ(launched.size(), 1u);
        // Exactly two arguments, with the link whole in the second. Spaces, semicolons and $(...)
        // stay plain text because no shell splits the line.
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        EXPECT_EQ(Application::lastOpenedUrl(), c.url);
    } else {
        EXPECT_TRUE(launched.empty());
        // Still empty from the reset: a refused link is not recorded.
        EXPECT_EQ(Application::lastOpenedUrl(), "");
        EXPECT_TRUE(log.contains("refusing", LogLevel::Warning));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenUrlTest,
    ::testing::Values(UrlCase{"https://example.com/page?a=1&b=2", true}, UrlCase{"http://x; rm -rf /", true},
                      UrlCase{"HTTPS://EXAMPLE.COM", true}, UrlCase{"http://$(reboot)`id`", true},
                      UrlCase{"mailto:help@example.com?subject=Hi%20there&body=x", true},
                      UrlCase{"javascript:alert(1)", false}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"market://details?id=com.stackmart.game", false}, UrlCase{"ftp://host/f", false},
                      UrlCase{"data:text/html,<b>x</b>", false}, UrlCase{"", false}, UrlCase{"http:", false},
                      UrlCase{"http://", false}, UrlCase{"https:example.com", false},
                      UrlCase{" http://leading.space", false}, UrlCase{"-http://dash", false},
                      UrlCase{"http://x\nfile:///y", false}, UrlCase{"example.com", false}));

TEST_F(ApplicationTest, AcceptedLinkIsOnlyRecordedWhileExternalOpeningIsOff) {
    int calls = 0;
    Application::setLauncher([&](const std::vector<std::string>&) {
        ++calls;
        return true;
    });
    // The result says that the link was accepted, not that something was opened: it is true
    // although the launcher is never called.
    EXPECT_TRUE(Application::openURL("https://example.com"));
    EXPECT_EQ(Application::lastOpenedUrl(), "https://example.com");
    EXPECT_EQ(calls, 0);
    // A refused link leaves the last accepted one in place.
    EXPECT_FALSE(Application::openURL("javascript:void(0)"));
    EXPECT_EQ(Application::lastOpenedUrl(), "https://example.com");
}

// The real spawn, against a stand-in opener on PATH that writes down the arguments it got.
TEST_F(ApplicationTest, SpawnedOpenerGetsTheUrlAsItsOnlyArgument) {
    fs::path dir = fs::temp_directory_path() / ("mart_open_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left; an old args.txt would end the
    // wait below too soon.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path out = dir / "args.txt";
    fs::path script = dir / "xdg-open";
    {
        std::ofstream s(script);
        // The script writes the number of arguments and the first one to a temporary name and then
        // renames it. The file therefore appears under its final name only when it is complete.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
          << ".tmp\" \"" << out.string() << "\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    // The folder comes first on PATH, so this script is found before a real xdg-open; the rest
    // stays because the script needs mv.
    std::string path = dir.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    ScopedEnv env("PATH", path.c_str());

    Application::setAllowExternalOpen(true);
    const std::string url = "http://x; rm -rf / #$(id)";
    ASSERT_TRUE(Application::openURL(url));
    // openURL doesn't wait for the opener, so the test polls for the file, for 500 x 10 ms = 5 s
    // at most.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(out));
    std::ifstream in(out);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "1" is the argument count. A shell in between would have cut the link at the semicolon or
    // run the part in $(...).
    EXPECT_EQ(got, "1\n" + url + "\n");
    fs::remove_all(dir);
}

TEST_F(ApplicationTest, MissingOpenerIsLoggedNotFatal) {
    // PATH is replaced by this empty folder alone, so no opener can be found.
    fs::path empty = fs::temp_directory_path() / ("mart_noopen_" + std::to_string(getpid()));
    fs::create_directories(empty);
    ScopedEnv env("PATH", empty.c_str());
    Application::setAllowExternalOpen(true);
    LogCapture log;
    // Still true, since the link itself was accepted; the failed start shows only in the log.
    EXPECT_TRUE(Application::openURL("https://example.com"));
    EXPECT_TRUE(log.contains("cannot start xdg-open", LogLevel::Error));
    fs::remove_all(empty);
}

TEST_F(ApplicationTest, LanguageNamesFromLocales) {
    // The language code before "_", "-", "." or "@" decides, in either case. Only Chinese looks
    // further: CN, SG and Hans give the simplified name, TW and HK the traditional one, and "zh"
    // alone stays plain "Chinese". "C", "POSIX", an empty locale and codes not known give
    // "Unknown".
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"},
        {"en", "English"},
        {"de_DE@euro", "German"},
        {"fr_CA.UTF-8", "French"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"es-419", "Spanish"},
        {"ja_JP.eucJP", "Japanese"},
        {"ko_KR.UTF-8", "Korean"},
        {"ru_RU.KOI8-R", "Russian"},
        {"it_IT", "Italian"},
        {"tr_TR.UTF-8", "Turkish"},
        {"ar_EG.UTF-8", "Arabic"},
        {"th_TH.UTF-8", "Thai"},
        {"vi_VN", "Vietnamese"},
        {"id_ID.UTF-8", "Indonesian"},
        {"zh", "Chinese"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK.Big5", "ChineseTraditional"},
        {"EN_gb", "English"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (auto [locale, name] : cases) EXPECT_EQ(Application::languageFromLocale(locale), name) << locale;
}

TEST_F(ApplicationTest, SystemLanguageReadsLangUnlessOverridden) {
    {
        ScopedEnv lang("LANG", "ko_KR.UTF-8");
        EXPECT_EQ(Application::systemLanguage(), "Korean");
    }
    {
        // Null removes LANG for this scope, so "Unknown" comes from a missing variable and not
        // from an odd value.
        ScopedEnv lang("LANG", nullptr);
        EXPECT_EQ(Application::systemLanguage(), "Unknown");
        // A language set by hand wins over the environment.
        Application::setSystemLanguage("Thai");
        EXPECT_EQ(Application::systemLanguage(), "Thai");
    }
}

}  // namespace
