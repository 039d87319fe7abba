/*
 * Checks how C++ structs are turned into JSON text and back through a list of their fields. The
 * sample records cover numbers, text, enums, nested records, containers, optionals and private
 * fields, and most tests write or read one and compare it with a default-built object. Reading is
 * forgiving inside a record: a missing or unsuitable member leaves the default, and unsuitable
 * ones are reported together in one warning. Text that is not a JSON object gives no record at
 * all. Log captures sit around the reads because the number of messages is part of the behaviour
 * under test.
 */
#include "platform/json/json_record.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/log/log.h"

using eng::LogCapture;
using eng::LogLevel;

namespace recordtest {

// Stored as its number, so Box is written as 1. Reordering the names would change the meaning of
// text already saved.
enum class Kind { Apple, Box, Crate };

struct Item {
    int id = 1;
    std::string label = "none";
    bool operator==(const Item&) const = default;
};
MART_RECORD(Item, id, label)

struct Shop {
    // The defaults are mostly not zero, so a member that kept its default can be told from one
    // that was merely zeroed.
    int money = 5;
    float speed = 1.5f;
    double ratio = 2.25;
    bool open = true;
    std::uint32_t visits = 7;
    std::string name = "mart";
    Kind kind = Kind::Box;
    Item best;
    std::vector<Item> items;
    std::vector<int> counts;
    std::array<int, 3> slots{1, 2, 3};
    std::map<int, Item> byShelf;
    std::map<std::string, int> tags;
    std::optional<int> bonus;
    // Compares all fields. The round trip test gives each one a value other than its default, so a
    // field left out of the record list below would come back wrong and be noticed.
    bool operator==(const Shop&) const = default;
};
// The order here is the order in the written text, and the field names become the JSON keys, so
// renaming a field stops old text from filling it.
MART_RECORD(Shop, money, speed, ratio, open, visits, name, kind, best, items, counts, slots, byShelf, tags, bonus)

class Secret {
public:
    Secret() = default;
    Secret(int hidden, int shown) : _hidden(hidden), shown(shown) {}
    int hidden() const { return _hidden; }
    int shownValue() const { return shown; }

private:
    int _hidden = 0;
    int shown = 0;
    // Placed inside the class so that the generated code can reach private fields. The key is the
    // member name as it stands, underscore included.
    MART_RECORD_INTRUSIVE(Secret, _hidden, shown)
};

struct Reals {
    float f = 0;
    double d = 0;
};
MART_RECORD(Reals, f, d)

}  // namespace recordtest

namespace {

using recordtest::Item;
using recordtest::Kind;
using recordtest::Reals;
using recordtest::Shop;

TEST(JsonRecord, WritesFieldsInDeclarationOrder) {
    // Empty containers and an unset optional are still written, as [], {} and null, so the text
    // lists every field.
    EXPECT_EQ(eng::writeRecord(Shop{}),
              R"({"money":5,"speed":1.5,"ratio":2.25,"open":true,"visits":7,"name":"mart","kind":1,)"
              R"("best":{"id":1,"label":"none"},"items":[],"counts":[],"slots":[1,2,3],"byShelf":{},"tags":{},)"
              R"("bonus":null})");
}

TEST(JsonRecord, RoundTripsEveryFieldKind) {
    Shop shop;
    shop.money = -12;
    shop.speed = 0.3f;
    shop.ratio = 1.0 / 3.0;
    shop.open = false;
    // Above the largest 32-bit signed value, 2147483647, so a detour through int would spoil it.
    shop.visits = 4000000000u;
    shop.name = "caf\xc3\xa9 \"quoted\"\n";
    shop.kind = Kind::Crate;
    shop.best = {9, "nine"};
    shop.items = {{1, "a"}, {2, "b"}};
    shop.counts = {3, 0, -3};
    shop.slots = {7, 8, 9};
    // JSON keys are text, so the int keys are written as strings. The entries keep the map's
    // numeric order, with "-3" before "0".
    shop.byShelf = {{-3, {1, "minus"}}, {0, {2, "zero"}}, {10, {3, "ten"}}};
    shop.tags = {{"x", 1}, {"", 2}};
    // A set optional holding 0 must come back as set and not turn into the empty state.
    shop.bonus = 0;
    std::string text = eng::writeRecord(shop);
    EXPECT_NE(text.find(R"("byShelf":{"-3":{"id":1,"label":"minus"},"0":{)"), std::string::npos) << text;

    LogCapture log;
    auto back = eng::readRecord<Shop>(text, "shop");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, shop);
    EXPECT_TRUE(log.messages().empty());

    // nlohmann's own conversions follow the same rules.
    eng::OrderedJson j = shop;
    EXPECT_EQ(j.dump(), text);
    EXPECT_EQ(j.get<Shop>(), shop);
    std::vector<Shop> list = eng::OrderedJson::parse("[" + text + "," + text + "]").get<std::vector<Shop>>();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], shop);
}

TEST(JsonRecord, MissingFieldsKeepDefaultsAndUnknownMembersAreIgnored) {
    LogCapture log;
    // Only the label of best is given, so its id stays 1. The null for tags counts as a missing
    // member, and neither it nor the unknown names cause a warning.
    auto shop = eng::readRecord<Shop>(
        R"({"future":{"deep":[1,2]},"money":9,"best":{"label":"x","extra":1},"slots":[4],"tags":null})", "shop");
    ASSERT_TRUE(shop);
    Shop expected;
    expected.money = 9;
    expected.best.label = "x";
    expected.slots = {4, 2, 3};  // a short array fills what it has
    EXPECT_EQ(*shop, expected);
    EXPECT_TRUE(log.messages().empty());

    auto empty = eng::readRecord<Shop>("{}", "shop");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, Shop{});
}

TEST(JsonRecord, WrongKindOfMemberKeepsTheDefaultWithOneWarningPerRead) {
    struct Case {
        const char* json;
        // Tells whether the value read is what the faulty member should leave behind.
        std::function<bool(const Shop&)> check;
    };
    const Shop d;
    const Case cases[] = {
        {R"({"money":"12"})", [&](const Shop& s) { return s.money == d.money; }},
        {R"({"money":2.5})", [&](const Shop& s) { return s.money == d.money; }},
        {R"({"money":3000000000})", [&](const Shop& s) { return s.money == d.money; }},
        {R"({"visits":-1})", [&](const Shop& s) { return s.visits == d.visits; }},
        {R"({"open":1})", [&](const Shop& s) { return s.open == d.open; }},
        {R"({"speed":"fast"})", [&](const Shop& s) { return s.speed == d.speed; }},
        {R"({"name":42})", [&](const Shop& s) { return s.name == d.name; }},
        {R"({"kind":"Crate"})", [&](const Shop& s) { return s.kind == d.kind; }},
        {R"({"best":[1]})", [&](const Shop& s) { return s.best == d.best; }},
        {R"({"items":{"id":1}})", [&](const Shop& s) { return s.items.empty(); }},
        {R"({"slots":"1,2,3"})", [&](const Shop& s) { return s.slots == d.slots; }},
        {R"({"byShelf":[]})", [&](const Shop& s) { return s.byShelf.empty(); }},
        {R"({"bonus":"x"})", [&](const Shop& s) { return !s.bonus; }},
        // Inside containers the bad element keeps its default and its position.
        {R"({"counts":[1,"x",3]})", [&](const Shop& s) { return s.counts == std::vector<int>{1, 0, 3}; }},
        {R"({"byShelf":{"1":{"id":2},"one":{"id":3},"2x":{}}})",
         [&](const Shop& s) { return s.byShelf.size() == 1 && s.byShelf.at(1).id == 2; }},
        {R"({"items":[{"id":"a","label":"ok"}]})",
         [&](const Shop& s) { return s.items.size() == 1 && s.items[0] == Item{1, "ok"}; }},
    };
    // The rows show how strict the kinds are: 2.5 and 3000000000 do not fit an int, -1 does not
    // fit an unsigned field, and 1 is no bool. A bad list element keeps its place, so [1,"x",3]
    // reads as 1, 0, 3, while map entries whose key is not a whole number are dropped.
    for (const auto& c : cases) {
        LogCapture log;
        auto shop = eng::readRecord<Shop>(c.json, "case");
        ASSERT_TRUE(shop) << c.json;
        EXPECT_TRUE(c.check(*shop)) << c.json;
        // One warning per read, even where a row has two faults, such as the keys "one" and "2x".
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << c.json;
        EXPECT_TRUE(log.contains("case", LogLevel::Warning)) << c.json;
    }

    // Several bad members: the good ones are still read, and the read logs once.
    LogCapture log;
    auto shop = eng::readRecord<Shop>(R"({"money":"x","name":"kept","open":"no","items":[{"id":[]}],"visits":3})",
                                      "shop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->name, "kept");
    EXPECT_EQ(shop->visits, 3u);
    EXPECT_EQ(shop->money, 5);
    EXPECT_EQ(log.messages().size(), 1u);
    // money, open and the id inside the first item are the three. Nested faults count towards the
    // total, and the single line also names money.
    EXPECT_TRUE(log.contains("3 members", LogLevel::Warning));
    EXPECT_TRUE(log.contains("'money'", LogLevel::Warning));
}

TEST(JsonRecord, WholeNumbersWrittenAsRealsReadIntoIntegers) {
    // A real without a fraction is accepted for an integer field: 12.0 becomes 12 and 1e3 becomes
    // 1000. The 2.5 in the table above is refused.
    auto shop = eng::readRecord<Shop>(R"({"money":12.0,"visits":1e3,"speed":2})", "shop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->money, 12);
    EXPECT_EQ(shop->visits, 1000u);
    EXPECT_EQ(shop->speed, 2.0f);
}

TEST(JsonRecord, TextThatIsNoRecordGivesNoneWithOneLine) {
    for (const char* text : {"", "  \n", "{", "{\"money\":}", "nope", "[1,2]", "42", "\"text\"", "null",
                             "{\"a\":1} trailing"}) {
        LogCapture log;
        // These give no record instead of one full of defaults, so a caller can tell unusable text
        // from "{}", which does read as a default Shop.
        EXPECT_FALSE(eng::readRecord<Shop>(text, "daily_reset")) << text;
        EXPECT_EQ(log.messages().size(), 1u) << text;
        EXPECT_TRUE(log.contains("daily_reset", LogLevel::Warning)) << text;
    }
}

TEST(JsonRecord, PrivateFieldsOfAnIntrusiveRecord) {
    std::string text = eng::writeRecord(recordtest::Secret(4, 5));
    EXPECT_EQ(text, R"({"_hidden":4,"shown":5})");
    auto back = eng::readRecord<recordtest::Secret>(text, "secret");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hidden(), 4);
    EXPECT_EQ(back->shownValue(), 5);
}

TEST(JsonRecord, FloatsAndDoublesReadBackEqual) {
    auto roundTrip = [](float f, double d) {
        auto back = eng::readRecord<Reals>(eng::writeRecord(Reals{f, d}), "reals");
        // Compares bytes because == treats 0.0 and -0.0 as equal and would miss a lost sign.
        return back && std::memcmp(&back->f, &f, sizeof f) == 0 && std::memcmp(&back->d, &d, sizeof d) == 0;
    };
    // Edge cases for printing: both zeros, the limits of the type, values around 2^24 where whole
    // floats stop being exact, and subnormals such as FLT_MIN / 3.
    const float floats[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 16777216.0f, 16777215.0f, FLT_MIN, FLT_MAX, -FLT_MAX,
                            FLT_TRUE_MIN, FLT_MIN / 3.0f, 1e-38f, 3.4028234e38f, 123456.789f, 7.038531e-26f};
    // The last literal is 2^53 + 1, which a double cannot hold. It is rounded before the test
    // starts, and the rounded value is what must return.
    const double doubles[] = {0.1, 1.0 / 3.0, DBL_MIN, DBL_MAX, DBL_TRUE_MIN, -5e-324, 9007199254740993.0};
    for (float f : floats) EXPECT_TRUE(roundTrip(f, 0)) << f;
    for (double d : doubles) EXPECT_TRUE(roundTrip(0, d)) << d;

    // The fixed seed makes each run try the same values, so a failure can be repeated.
    std::mt19937 rng(12345);
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        std::uint32_t fb = rng();
        std::uint64_t db = (static_cast<std::uint64_t>(rng()) << 32) | rng();
        float f;
        double d;
        std::memcpy(&f, &fb, sizeof f);
        std::memcpy(&d, &db, sizeof d);
        // Random bits can form an infinity or NaN, which JSON cannot express; those are replaced
        // with 0 to keep the comparison meaningful.
        if (!std::isfinite(f)) f = 0;
        if (!std::isfinite(d)) d = 0;
        // The counter rises only on a failed trip. The first five are reported with their bits and
        // the rest are just counted, which keeps the output readable.
        if (!roundTrip(f, d) && ++failures <= 5) ADD_FAILURE() << "no round trip for " << fb << " / " << db;
    }
    EXPECT_EQ(failures, 0);

    // Short forms stay short in saved text.
    EXPECT_EQ(eng::writeRecord(Reals{0.1f, 0.1}), R"({"f":0.1,"d":0.1})");
    // No JSON form for NaN: written as null, read back as the default.
    auto nan = eng::readRecord<Reals>(eng::writeRecord(Reals{NAN, 1}), "reals");
    ASSERT_TRUE(nan);
    // The null leaves the field alone, so this 0 is the default of f and not a converted NaN.
    EXPECT_EQ(nan->f, 0.0f);
}

TEST(JsonRecord, InvalidUtf8TextIsWrittenNotThrown) {
    // The byte FF cannot occur in UTF-8. nlohmann's dump throws on such text by default, so the
    // writer has to handle it differently.
    Item item{1, "bad \xff byte"};
    std::string text;
    EXPECT_NO_THROW(text = eng::writeRecord(item));
    auto back = eng::readRecord<Item>(text, "item");
    ASSERT_TRUE(back);
    // Only the id is compared: the written text must be valid UTF-8 to be read again, so the label
    // cannot return byte for byte.
    EXPECT_EQ(back->id, 1);
}

}  // namespace
