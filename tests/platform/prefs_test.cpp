/*
 * Exercises the key-value store on both of its backends, memory and an SQLite file, by writing
 * values and reading them back, often through a second object on the same path. File tests work in
 * a temporary folder of their own and check the files left there as well as the values. Opening a
 * file has three outcomes to tell apart: a working store, a damaged file set aside under a
 * .corrupt- name and replaced, and a refusal that leaves the store in memory with an empty path.
 * Log captures are created before the open they observe, since the messages are checked too.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/log/log.h"
#include "tests/read_only_support.h"

namespace fs = std::filesystem;
using eng::LogCapture;
using eng::LogLevel;
using eng::Prefs;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders within one process.
        path_ = fs::temp_directory_path() /
                ("mart_prefs_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a killed run may have left a folder of this name; each test
        // must start empty.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports failure without throwing, as an exception leaving a
        // destructor would end the program.
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Returns the exact bytes, whitespace included, so results can be compared for equality. A file
// that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks directly in the test folder for names starting with name + ".corrupt-". SQLite's companion
// files are left out: "prefs.db.corrupt-17" is returned, "prefs.db.corrupt-17-wal" is not.
std::vector<fs::path> asideFiles(const TempDir& dir, const std::string& name) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir.path())) {
        std::string f = e.path().filename().string();
        std::string prefix = name + ".corrupt-";
        if (f.rfind(prefix, 0) == 0 && f.find("-wal") == std::string::npos && f.find("-shm") == std::string::npos)
            found.push_back(e.path());
    }
    return found;
}

// The same behaviour is asked of both backends.
class PrefsBackendTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam())
            ASSERT_TRUE(prefs.openFile(dir.file("prefs.db")));
        else
            prefs.openMemory();
    }
    // Members are destroyed in reverse order, so the store goes before the folder that holds its
    // file.
    TempDir dir;
    Prefs prefs;
};

TEST_P(PrefsBackendTest, TypedValuesHasAndDelete) {
    prefs.setInt("coins", -42);
    prefs.setFloat("volume", 0.1f);
    prefs.setString("name", "Jo\xc3\xa9 \"x\"");
    prefs.setString("empty", "");
    prefs.setInt("", 7);  // an empty key is still a key
    // The explicit length keeps all three bytes; built from the pointer alone, the string would
    // end at the NUL and hold just "a".
    std::string withNul("a\0b", 3);
    prefs.setString("nul", withNul);

    EXPECT_EQ(prefs.getInt("coins"), -42);
    EXPECT_EQ(prefs.getFloat("volume"), 0.1f);
    EXPECT_EQ(prefs.getString("name"), "Jo\xc3\xa9 \"x\"");
    // The default differs from the stored value, so an empty string that is present cannot pass
    // for a missing key.
    EXPECT_EQ(prefs.getString("empty", "dflt"), "");
    EXPECT_EQ(prefs.getInt(""), 7);
    EXPECT_EQ(prefs.getString("nul"), withNul);
    EXPECT_TRUE(prefs.hasKey("empty"));
    EXPECT_FALSE(prefs.hasKey("missing"));
    EXPECT_EQ(prefs.getInt("missing", 3), 3);

    prefs.setInt("coins", 2147483647);
    EXPECT_EQ(prefs.getInt("coins"), 2147483647);

    prefs.deleteKey("coins");
    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_EQ(prefs.getInt("coins", 9), 9);
    prefs.deleteKey("never-there");  // no effect, no failure

    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("volume"));
    EXPECT_FALSE(prefs.hasKey("name"));
}

// Each default differs from what a conversion would give (5 as 5.0, 2.5 as 2, "12" as 12), so a
// silent conversion fails the test.
TEST_P(PrefsBackendTest, WrongTypeReadGivesDefault) {
    prefs.setInt("i", 5);
    prefs.setFloat("f", 2.5f);
    prefs.setString("s", "12");
    EXPECT_EQ(prefs.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getString("i", "d"), "d");
    EXPECT_EQ(prefs.getInt("f", -1), -1);
    EXPECT_EQ(prefs.getString("f", "d"), "d");
    EXPECT_EQ(prefs.getInt("s", -1), -1);  // no parsing of text into numbers
    EXPECT_EQ(prefs.getFloat("s", -1.0f), -1.0f);

    // A write of another kind replaces the value and its kind.
    prefs.setString("i", "now text");
    EXPECT_EQ(prefs.getInt("i", -1), -1);
    EXPECT_EQ(prefs.getString("i"), "now text");
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsBackendTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(PrefsFile, EveryWriteIsVisibleToAnotherConnectionAtOnceAndAfterReopen) {
    TempDir dir;
    std::string path = dir.file("nested/deeper/prefs.db");  // parent folders are made
    Prefs writer;
    ASSERT_TRUE(writer.openFile(path));
    EXPECT_EQ(writer.path(), path);
    writer.setInt("level", 12);
    writer.setFloat("speed", 1.25f);
    writer.setString("save", std::string(3000, 'x'));
    writer.deleteKey("level");
    writer.setInt("level", 13);

    // Committed by itself: a second connection sees it while the first is still open.
    Prefs reader;
    ASSERT_TRUE(reader.openFile(path));
    // 13 shows that the last write has arrived; 12 would be the value from before the delete.
    EXPECT_EQ(reader.getInt("level"), 13);

    // Both objects leave the file first, so `again` has to get its values from disk.
    writer.openMemory();
    reader.openMemory();
    EXPECT_TRUE(writer.path().empty());
    EXPECT_FALSE(writer.hasKey("level"));

    Prefs again;
    ASSERT_TRUE(again.openFile(path));
    EXPECT_EQ(again.getInt("level"), 13);
    EXPECT_EQ(again.getFloat("speed"), 1.25f);
    EXPECT_EQ(again.getString("save"), std::string(3000, 'x'));
    EXPECT_TRUE(asideFiles(dir, "prefs.db").empty());
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }

class PrefsBadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(PrefsBadFileTest, IsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    std::string path = dir.file("prefs.db");
    GetParam().make(path);
    // Taken before the open, which moves the file away from this path.
    std::string original = readAll(path);

    LogCapture log;
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(path));
    EXPECT_TRUE(log.contains("cannot be read", LogLevel::Error));
    EXPECT_TRUE(log.contains(path, LogLevel::Error));

    auto aside = asideFiles(dir, "prefs.db");
    ASSERT_EQ(aside.size(), 1u);
    std::string suffix = aside[0].filename().string().substr(std::string("prefs.db.corrupt-").size());
    ASSERT_FALSE(suffix.empty());
    EXPECT_EQ(suffix.find_first_not_of("0123456789"), std::string::npos) << suffix;
    EXPECT_TRUE(readAll(aside[0]) == original);  // the old bytes are kept, untouched

    prefs.setInt("k", 1);
    prefs.openMemory();
    Prefs reopened;
    // A second capture starts empty, so the errors logged for the damaged file do not count
    // against the reopen. The replacement must open as an ordinary store.
    LogCapture log2;
    ASSERT_TRUE(reopened.openFile(path));
    EXPECT_EQ(reopened.getInt("k"), 1);
    EXPECT_EQ(log2.count(LogLevel::Error), 0);
}

// Builds a valid SQLite file with a layout of the caller's choosing. ASSERT macros need a void
// function and return from this helper only, so the caller carries on after a failure.
void makeTable(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefsBadFileTest,
    ::testing::Values(
        BadFile{"NotADatabase", [](const std::string& p) { writeAll(p, std::string(5000, 'z') + "not prefs"); }},
        BadFile{"BrokenHeader",
                [](const std::string& p) {
                    makeTable(p, "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
                    std::string bytes = readAll(p);
                    // An SQLite header is 100 bytes long and opens with a 16-byte signature.
                    // Keeping bytes 0 to 15 leaves a file that still claims to be a database while
                    // the rest of its header is nonsense.
                    for (std::size_t i = 16; i < 100; ++i) bytes[i] = '\xff';
                    writeAll(p, bytes);
                }},
        BadFile{"ForeignLayout",
                [](const std::string& p) { makeTable(p, "CREATE TABLE prefs(name TEXT, data BLOB);"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsFile, DamagedPageLosesOnlyTheKeysStoredOnIt) {
    TempDir dir;
    std::string path = dir.file("prefs.db");
    constexpr int kKeys = 300;
    auto key = [](int i) {
        char buf[16];
        // Zero padding makes text order match number order, so pages in the middle of the file
        // hold keys from the middle of the range.
        std::snprintf(buf, sizeof buf, "key%03d", i);
        return std::string(buf);
    };
    // The letter repeats every 26 keys, so 3 and 29 both get 'd'; the number at the end still
    // tells their values apart.
    auto value = [](int i) { return std::string(400, static_cast<char>('a' + i % 26)) + std::to_string(i); };
    {
        // The inner scope destroys this store before the file's raw bytes are read and changed.
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(path));
        for (int i = 0; i < kKeys; ++i) prefs.setString(key(i), value(i));
    }
    std::string bytes = readAll(path);
    const std::size_t page = 4096;
    std::size_t pages = bytes.size() / page;
    ASSERT_GT(pages, 10u);
    std::size_t victim = pages / 2;  // a leaf in the middle of the key range
    // Overwrites one whole page and nothing else: with 40 pages the victim is 20, bytes 81920 to
    // 86015.
    for (std::size_t i = 0; i < page; ++i) bytes[victim * page + i] = '\xab';
    writeAll(path, bytes);

    LogCapture log;
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(path));
    EXPECT_TRUE(log.contains("cannot be read", LogLevel::Error));
    EXPECT_TRUE(log.contains("recovered", LogLevel::Warning));
    int recovered = 0;
    for (int i = 0; i < kKeys; ++i) {
        // A key may be lost, but one that is present must have its full value.
        if (!prefs.hasKey(key(i))) continue;
        ++recovered;
        EXPECT_EQ(prefs.getString(key(i)), value(i)) << key(i);
    }
    // 300 * 3 / 4 is 225, so 226 to 299 keys must survive. The upper bound proves that the damage
    // really hit stored keys.
    EXPECT_GT(recovered, kKeys * 3 / 4);
    EXPECT_LT(recovered, kKeys);
    EXPECT_TRUE(prefs.hasKey(key(0)));
    EXPECT_TRUE(prefs.hasKey(key(kKeys - 1)));  // found by reading from the far end

    // Only the damaged file itself is left aside, no journal files made while reading it.
    int asideCount = 0;
    // Unlike asideFiles, this counts -wal and -shm names too, so a leftover journal would raise
    // the total above 1.
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++asideCount;
    EXPECT_EQ(asideCount, 1);
}

TEST(PrefsFile, NoUsableFileFallsBackToMemory) {
    TempDir dir;
    writeAll(dir.file("plain-file"), "x");
    LogCapture log;
    Prefs prefs;
    prefs.setInt("before", 1);
    // The parent is a file, so neither the folder nor the store can be made.
    EXPECT_FALSE(prefs.openFile(dir.file("plain-file/prefs.db")));
    EXPECT_TRUE(log.contains("in memory", LogLevel::Error));
    EXPECT_TRUE(prefs.path().empty());
    // A failed open must not discard what was already held in memory.
    EXPECT_EQ(prefs.getInt("before"), 1);
    prefs.setInt("after", 2);
    EXPECT_EQ(prefs.getInt("after"), 2);
    EXPECT_EQ(readAll(dir.file("plain-file")), "x");
}

TEST(PrefsDataDir, FollowsXdgDataHomeElseHome) {
    // Copies the text, because later setenv calls may invalidate the pointer from getenv. An empty
    // optional means unset, which differs from set but empty.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    auto xdg = saved("XDG_DATA_HOME");
    auto home = saved("HOME");

    setenv("HOME", "/home/pat", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    // EXPECT rather than ASSERT lets a failing test still reach the restore calls at the end.
    EXPECT_EQ(eng::defaultDataDir(), "/data/xdg/stackmart");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(eng::defaultDataDir(), "/home/pat/.local/share/stackmart");
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(eng::defaultDataDir(), "/home/pat/.local/share/stackmart");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::defaultDataDir(), "/home/pat/.local/share/stackmart");

    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

TEST(PrefsInstance, StartsInMemory) {
    Prefs& prefs = Prefs::instance();
    EXPECT_EQ(&prefs, &Prefs::instance());
    EXPECT_TRUE(prefs.path().empty());
    prefs.setInt("x", 3);
    EXPECT_EQ(prefs.getInt("x"), 3);
    // Opening memory again starts with no keys, so this test leaves nothing behind in the shared
    // instance.
    prefs.openMemory();
    EXPECT_FALSE(prefs.hasKey("x"));
}

}  // namespace

TEST(PrefsFile, AReadOnlyStoreOrFolderIsRefusedAndNeverMovedAside) {
    TempDir dir;
    std::string path = dir.file("prefs.db");
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(path));
        prefs.setInt("money_cnt", 120);
    }
    std::string before = readAll(path);
    // The first round protects the file, the second its folder. Each round has its own guard and
    // store, both gone before the next begins.
    for (const std::string& target : {path, dir.path().string()}) {
        ReadOnlyPath guard(target);
        // GTEST_SKIP returns from the whole test, so the checks after the loop are skipped as
        // well.
        if (!guard.ok()) GTEST_SKIP() << "cannot make " << target << " read-only here";
        Prefs prefs;
        std::string why;
        EXPECT_FALSE(prefs.openFile(path, &why)) << target;
        EXPECT_NE(why.find(target), std::string::npos) << why;
        EXPECT_TRUE(prefs.path().empty());
        EXPECT_TRUE(asideFiles(dir, "prefs.db").empty()) << target;
    }
    EXPECT_TRUE(readAll(path) == before);
    Prefs again;
    ASSERT_TRUE(again.openFile(path));
    EXPECT_EQ(again.getInt("money_cnt"), 120);
}
