// Localisation: the language a device gets, its font, and the texts read from the language files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "StateFixture.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "state/GameText.h"
#include "state/LangueModel.h"
#include "state/LangueTool.h"

namespace {

namespace fs = std::filesystem;

// LangueModel is one shared instance, so it is reset before and after each test; otherwise a
// language chosen by one test would carry over into the next.
class LangueTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        LangueModel::inst().Reset();
    }
    void TearDown() override {
        LangueModel::inst().Reset();
        eng::Application::resetToDefaults();
        // dir_ stays empty in tests that read the shipped files. Removing a folder that a test has
        // already deleted does no harm.
        if (!dir_.empty()) fs::remove_all(dir_);
        StateTest::TearDown();
    }
    // An assets folder of its own holding only the given language files.
    void useFiles(std::initializer_list<std::pair<const char*, const char*>> files) {
        // The process id keeps test programs running at the same time apart. Within one process
        // the path is always the same, so a second call reuses the folder and any files still in
        // it.
        dir_ = fs::temp_directory_path() / ("langue_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Langue");
        // Each stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the resource root points at it.
        for (const auto& [name, body] : files) std::ofstream(dir_ / "Langue" / name) << body;
        eng::Resources::setRoot(dir_.string());
    }
    // The system language has to be set before Init, which picks the language code from it.
    static void initAs(const char* systemLanguage) {
        eng::Application::setSystemLanguage(systemLanguage);
        LangueModel::inst().Init();
    }
    fs::path dir_;
};

TEST_F(LangueTest, DeviceLanguageAndCountryPickTheCode) {
    // Chinese without a country gives zh_TW. Country MY turns English and Swedish into ms, yet
    // Thai keeps th there, and Malay in SG gives en_US. The country is matched by case: "my" does
    // not lead to ms.
    const struct {
        const char* language;
        const char* country;
        const char* code;
    } cases[] = {
        {"Chinese", "", "zh_TW"},          {"ChineseTraditional", "HK", "zh_TW"}, {"ChineseSimplified", "CN", "zh_CN"},
        {"English", "MY", "ms"},           {"English", "US", "en_US"},            {"English", "", "en_US"},
        {"Swedish", "MY", "ms"},           {"Malay", "SG", "en_US"},              {"Unknown", "my", "en_US"},
        {"Thai", "MY", "th"},              {"Ukrainian", "", "uk"},               {"Indonesian", "", "id"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LangueTool::GetSystemDefaultLangue(c.language, c.country), c.code)
            << c.language << " in " << c.country;
    // Without the services the country is unknown.
    eng::Application::setSystemLanguage("English");
    EXPECT_EQ(LangueTool::GetSystemDefaultLangue(), "en_US");
}

TEST_F(LangueTest, OnlyThaiGetsTheThaiFont) {
    // Both sides are C strings, so the check compares their characters; wrapping code in
    // std::string does the same for the test against "th".
    for (const char* code : LangueCode::All)
        EXPECT_STREQ(CustomFontConfig::FontForLangCode(code), std::string(code) == "th" ? "th" : "impact") << code;
}

TEST_F(LangueTest, BeforeInitAndWithoutFilesTextsReadAsWritten) {
    // A model that has been reset but not initialised already reports en_US, and a text without an
    // entry comes back as its own Chinese source.
    EXPECT_EQ(LangueModel::inst().langueCode(), "en_US");
    EXPECT_EQ(GameText::ITEM_FRIED_EGG(), "煎鸡蛋");
    // An empty list still creates the folder and moves the resource root there, so the lookups for
    // German find neither the code texts nor the UI texts.
    useFiles({});
    eng::LogCapture log;
    initAs("German");
    EXPECT_EQ(LangueModel::inst().langueCode(), "de");
    EXPECT_EQ(GameText::ITEM_FRIED_EGG(), "煎鸡蛋");
    EXPECT_TRUE(log.contains("un find langue code text @de", eng::LogLevel::Warning));
    EXPECT_TRUE(log.contains("un find langue ui text @de", eng::LogLevel::Warning));
}

TEST_F(LangueTest, ShippedFilesTranslateEveryGameTextInEveryLanguage) {
    initAs("German");
    EXPECT_EQ(GameText::ITEM_FRIED_EGG(), "Spiegelei");
    EXPECT_EQ(GameText::ITEM_CANNED_TOMATO(), "Dosentomaten");
    LangueModel& model = LangueModel::inst();
    for (const char* code : LangueCode::All) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(eng::Resources::exists(std::string("Langue/") + code + "_ui"));
        auto file = eng::Resources::loadText(std::string("Langue/") + code + "_code");
        ASSERT_TRUE(file);
        // The entries of the previous language have to go first, or they could answer the lookups
        // below for a file that lacks them.
        model.Reset();
        ASSERT_TRUE(model.ParseCodeText(*file, code));
        for (const char* source : {GameText::SRC_COMMON_15, GameText::SRC_ITEM_CANNED_TOMATO, GameText::SRC_ITEM_FRIED_EGG})
            EXPECT_TRUE(model.dicCodeText().count(source)) << source;
    }
}

TEST_F(LangueTest, AMissingOrBrokenFileFallsBackToEnglish) {
    const char* english = R"(<texts><t original="煎鸡蛋">Fried Egg</t></texts>)";
    // The empty string stands for no French file at all; the other value is a file whose t element
    // is never closed.
    for (const char* broken : {"", "<texts><t original=\"x\">unclosed</texts>"}) {
        SCOPED_TRACE(broken);
        LangueModel::inst().Reset();
        // *broken is the terminating zero for the empty string, which selects the branch that
        // writes only the English file.
        if (*broken) useFiles({{"en_US_code.txt", english}, {"fr_code.txt", broken}});
        else useFiles({{"en_US_code.txt", english}});
        eng::LogCapture log;
        initAs("French");
        // Only the texts fall back: the language code remains fr while the egg reads "Fried Egg".
        EXPECT_EQ(LangueModel::inst().langueCode(), "fr");
        EXPECT_EQ(GameText::ITEM_FRIED_EGG(), "Fried Egg");
        EXPECT_TRUE(log.contains("fall back to en_US", eng::LogLevel::Warning));
        // The next round uses the same path, so the folder is removed here to leave that round
        // with only its own files.
        fs::remove_all(dir_);
    }
}

TEST_F(LangueTest, TextsMissingFromTheFileOrWithoutTranslationStayAsWritten) {
    // The element names differ on purpose, since an entry is found by its original attribute. The
    // second egg entry, the empty translation and the element without a source are all dropped,
    // which leaves one entry.
    useFiles({{"ja_code.txt", R"(<?xml version="1.0"?>
<texts>
  <!-- a comment is not an entry -->
  <a original="煎鸡蛋">目玉焼き</a>
  <b original="煎鸡蛋">second</b>
  <c original="番茄罐头"></c>
  <d>no source</d>
</texts>)"}});
    eng::LogCapture log;
    initAs("Japanese");
    EXPECT_EQ(GameText::ITEM_FRIED_EGG(), "目玉焼き");
    EXPECT_EQ(GameText::ITEM_CANNED_TOMATO(), "番茄罐头");
    // This source does not occur in the file at all, and it reads as written just like the one
    // with an empty translation.
    EXPECT_EQ(GameText::COMMON_15(), GameText::SRC_COMMON_15);
    EXPECT_EQ(LangueModel::inst().dicCodeText().size(), 1u);
    EXPECT_TRUE(log.contains("occurs twice", eng::LogLevel::Warning));
}

}  // namespace
