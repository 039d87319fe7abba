// Runs the real executable headless and reads its JSON summary.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {
struct RunResult {
    int exitCode = -1;
    std::string out;
};

RunResult run(const std::string& args) {
    std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " " + args + " 2>/dev/null";
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string tempDataDir(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("stackmart_") + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}
}  // namespace

TEST(HeadlessRun, PrintsASummaryAndExitsZero) {
    std::string dir = tempDataDir("summary");
    RunResult r = run("--headless --seconds 1 --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frames"], 60);
    EXPECT_NEAR(j["seconds"].get<double>(), 1.0, 1e-9);
    EXPECT_FALSE(j["scene"].get<std::string>().empty());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, BadOptionsExitNonZero) {
    for (const char* args : {"--bogus", "--seconds", "--seconds -3", "--size 10"}) {
        RunResult r = run(std::string("--headless ") + args);
        EXPECT_NE(r.exitCode, 0) << args;
    }
}

TEST(HeadlessRun, ASecondRunReadsBackWhatTheFirstSaved) {
    std::string dir = tempDataDir("twice");
    RunResult first = run("--headless --seconds 2 --data-dir " + dir);
    ASSERT_EQ(first.exitCode, 0);
    RunResult second = run("--headless --seconds 2 --data-dir " + dir);
    ASSERT_EQ(second.exitCode, 0);
    auto a = nlohmann::json::parse(first.out);
    auto b = nlohmann::json::parse(second.out);
    // Play time is cumulative across runs; the game mode was saved by the first.
    EXPECT_NEAR(a["playSeconds"].get<double>(), 2.0, 0.1);
    EXPECT_NEAR(b["playSeconds"].get<double>(), 4.0, 0.1);
    EXPECT_EQ(a["state"]["gameMode"], b["state"]["gameMode"]);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, TheShopSummaryShowsThePlayerEveryShelfAndThePile) {
    std::string dir = tempDataDir("shop");
    RunResult r = run("--headless --seconds 1 --scene Idle --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"], "Idle");
    const auto& mart = j["mart"];
    ASSERT_TRUE(mart.is_object());
    EXPECT_EQ(mart["player"]["position"].size(), 3u);
    EXPECT_TRUE(mart["player"]["hand"].is_object());
    for (int id = 201; id <= 218; ++id) EXPECT_TRUE(mart["shelves"].contains(std::to_string(id))) << id;
    for (int id = 301; id <= 309; ++id) EXPECT_TRUE(mart["shelves"].contains(std::to_string(id))) << id;
    EXPECT_TRUE(mart["moneyPile"].is_number_integer());
    // A fresh shop has the fourth employee and no porter yet.
    ASSERT_EQ(mart["employees"].size(), 1u);
    const auto& fourth = mart["employees"][0];
    EXPECT_EQ(fourth["index"], 3);
    EXPECT_TRUE(fourth["workState"].is_number_integer());
    EXPECT_EQ(fourth["position"].size(), 3u);
    EXPECT_TRUE(fourth["hand"].is_object());
    EXPECT_TRUE(mart["porters"].is_array());
    EXPECT_TRUE(mart["porters"].empty());
    std::filesystem::remove_all(dir);
}
