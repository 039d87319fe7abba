/*
 * Loads UI packages from JSON, builds widgets from their items and checks that the result behaves
 * as the data says. Packages::addFromJson or add registers a package, Packages::create builds an
 * item with its nested items on a Stage, and the tests then drive the tree through stage updates,
 * pointers and controller pages. Packages, bound classes, strings, the markup parser and the
 * resource root are shared by the whole process, so each test puts back what it changes. Classes
 * are bound and strings set before create, since that is when they are used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/gui/gui.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"

using namespace eng;
using namespace eng::gui;
using Json = nlohmann::ordered_json;

namespace {
const char* kPackage = R"({
  "name": "Demo", "id": "d3mo0001",
  "items": [
    {"id": "ic", "name": "coin", "type": "image", "width": 32, "height": 32,
     "layers": [{"shape": "ellipse", "fill": "#FFC107", "lineSize": 2, "lineColor": "#B07800"}]},
    {"id": "b1", "name": "Btn", "type": "button", "width": 200, "height": 80,
     "controllers": [{"name": "button", "pages": ["up", "down"]}],
     "children": [
       {"type": "graph", "name": "bg", "width": 200, "height": 80, "shape": "roundrect", "radius": 20, "fill": "#3DB2FF",
        "gears": {"color": {"controller": "button", "values": {"down": "#1E88E5"}}}},
       {"type": "text", "name": "title", "text": "OK", "fontSize": 30, "align": "center", "valign": "middle",
        "autoSize": "none", "width": 200, "height": 80}]},
    {"id": "cur", "name": "CurrencyCom", "type": "component", "width": 200, "height": 60,
     "controllers": [{"name": "ctrlCurrencyType", "pages": ["money", "diamond"]}],
     "children": [
       {"type": "image", "name": "money", "url": "ui://d3mo0001ic", "width": 40, "height": 40,
        "gears": {"display": {"controller": "ctrlCurrencyType", "pages": ["money"]}}},
       {"type": "text", "name": "txtCurrency", "text": "0", "x": 50}]},
    {"id": "pb", "name": "Bar", "type": "progress", "width": 300, "height": 20, "progress": {"value": 25, "max": 100},
     "children": [{"type": "graph", "name": "bar", "width": 300, "height": 20}]},
    {"id": "row", "name": "Row", "type": "component", "width": 100, "height": 40,
     "children": [{"type": "text", "name": "txt", "text": "-"}]},
    {"id": "main", "name": "Frame", "type": "component", "width": 720, "height": 1280,
     "controllers": [{"name": "c1", "pages": ["a", "b"], "selected": "a"}],
     "children": [
       {"type": "component", "name": "comMoney", "src": "ui://d3mo0001cur", "x": 20, "y": 20},
       {"type": "component", "name": "comDiamond", "src": "ui://d3mo0001cur", "x": 20, "y": 90,
        "controllerPages": {"ctrlCurrencyType": "diamond"}},
       {"type": "component", "name": "btnGo", "src": "ui://d3mo0001b1", "x": 500, "y": 1180, "title": "Go",
        "relations": [{"target": "", "sides": "right-right,bottom-bottom"}],
        "gears": {"xy": {"controller": "c1", "values": {"a": [500, 1180], "b": [10, 10]}}}},
       {"type": "list", "name": "lst", "defaultItem": "ui://d3mo0001row", "width": 100, "height": 100, "lineGap": 10},
       {"type": "richtext", "name": "tips", "text": "a[br]b", "width": 300, "autoSize": "height"},
       {"type": "loader", "name": "imgIcon", "url": "ui://Demo/coin", "width": 64, "height": 32},
       {"type": "loader", "name": "comHolder", "url": "ui://d3mo0001row", "width": 200, "height": 80}],
     "transitions": [{"name": "pop", "items": [
       {"time": 0, "duration": 0.2, "target": "btnGo", "type": "scale", "from": [0, 0], "to": [1, 1], "ease": "BackOut"},
       {"time": 0.2, "target": "", "type": "controller", "controller": "c1", "page": "b"}]}]}
  ]})";

// A stage of 720 x 1280, the size of "Frame", with the demo package as the only one registered.
struct GuiPackage : ::testing::Test {
    Stage stage;
    GuiPackage() {
        stage.setScreenSize(720, 1280);
        // Clears whatever an earlier test left, so ids and names can't clash with it.
        Packages::removeAll();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and can't be
        // used in a constructor.
        EXPECT_NE(Packages::addFromJson(Json::parse(kPackage), "Demo.json"), nullptr);
    }
    ~GuiPackage() override {
        Packages::removeAll();
        // Bound classes are cleared address by address. A test that binds another one has to add
        // it here, or later tests build with that class.
        Packages::clearItemClass("ui://d3mo0001main");
        Packages::clearItemClass("ui://d3mo0001b1");
        Packages::setStringsSource("");
    }
};

// A panel class with fields for parts of "Frame". The counter shows how often the build calls
// onConstruct.
struct DemoFrame : Panel {
    Panel* comMoney = nullptr;
    Button* btnGo = nullptr;
    Controller* c1 = nullptr;
    Transition* pop = nullptr;
    int constructed = 0;
    // Runs when the children, controllers and transitions are already built, so the lookups by
    // name find them.
    void onConstruct() override {
        Panel::onConstruct();
        ++constructed;
        comMoney = childAs<Panel>("comMoney");
        btnGo = childAs<Button>("btnGo");
        c1 = controller("c1");
        pop = transition("pop");
    }
};
}  // namespace

TEST_F(GuiPackage, ARegisteredClassIsBuiltWithItsFieldsFilled) {
    // Bound before create, which picks the class as it builds the item.
    Packages::bind<DemoFrame>("ui://d3mo0001main");
    auto* f = dynamic_cast<DemoFrame*>(Packages::create(stage, "Demo", "Frame"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->constructed, 1);
    ASSERT_NE(f->btnGo, nullptr);
    EXPECT_EQ(f->btnGo->text(), "Go");
    // The instance's title "Go" reaches the label inside the button, over the "OK" written in the
    // button item.
    EXPECT_EQ(f->btnGo->childAs<Label>("title")->text(), "Go");
    ASSERT_NE(f->comMoney, nullptr);
    EXPECT_EQ(f->comMoney->resourceUrl(), "ui://d3mo0001cur");
    // No page is named for this instance, so the controller is on its first, "money", and the
    // display gear shows the image. The second instance is set to "diamond", a page the gear
    // doesn't list, so the same child is hidden.
    EXPECT_TRUE(f->comMoney->child("money")->visible());
    auto* diamond = f->childAs<Panel>("comDiamond");
    EXPECT_EQ(diamond->controller("ctrlCurrencyType")->selectedPage(), "diamond");
    EXPECT_FALSE(diamond->child("money")->visible());
    EXPECT_NE(f->c1, nullptr);
    EXPECT_NE(f->pop, nullptr);
    // Loaders show images and components named by their url, fitted inside.
    auto* icon = f->childAs<Loader>("imgIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->source().vector, nullptr);
    // The 32 x 32 image already fills the loader's height of 32, so it keeps its size and is
    // centred with (64 - 32) / 2 = 16 on the left.
    EXPECT_EQ(icon->contentRect(), (Rect{16, 0, 32, 32}));
    auto* holder = f->childAs<Loader>("comHolder");
    ASSERT_NE(holder->component(), nullptr);
    // The 100 x 40 row is scaled to fit 200 x 80, twice in both directions.
    EXPECT_FLOAT_EQ(holder->component()->scale().x, 2);
    EXPECT_EQ(holder->component()->parent(), holder) << "drawn and updated with the loader";
    // Name-form addresses reach the same items.
    EXPECT_EQ(Packages::itemByUrl("ui://Demo/CurrencyCom"), Packages::itemByUrl("ui://d3mo0001cur"));
}

TEST_F(GuiPackage, AClassOfTheWrongKindFailsTheBuildWithAnError) {
    Packages::bind<Panel>("ui://d3mo0001b1");  // a button item needs a Button
    LogCapture log;
    // The button is only a child of "Frame", yet its failure fails the whole build: the result is
    // null, not a frame with a gap.
    Widget* f = Packages::create(stage, "Demo", "Frame");
    EXPECT_EQ(f, nullptr);
    bool named = false;
    for (auto& m : log.messages()) named |= m.text.find("ui://d3mo0001b1") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(GuiPackage, GearsTransitionsAndRelationsComeFromTheData) {
    auto* f = dynamic_cast<Panel*>(Packages::create(stage, "Demo", "Frame"));
    ASSERT_NE(f, nullptr);
    stage.root().addChild(f);
    // Ties the frame's size to the root's, so the change of screen size below reaches the button's
    // own relation.
    f->relations().add(&stage.root(), RelationType::Size);
    Widget* btn = f->child("btnGo");
    f->transition("pop")->play();
    // Halfway through the scale step of 0.2 s. BackOut may overshoot, so the upper bound is above
    // 1.
    stage.update(0.1f, 0.1f);
    EXPECT_GT(btn->scale().x, 0.0f);
    EXPECT_LT(btn->scale().x, 1.2f);
    // Now at 0.25 s: the scale has ended on 1, and the step at 0.2 has switched c1 to "b", whose
    // xy gear puts the button at (10, 10).
    stage.update(0.15f, 0.15f);
    EXPECT_FLOAT_EQ(btn->scale().x, 1);
    EXPECT_EQ(f->controller("c1")->selectedPage(), "b");
    EXPECT_FLOAT_EQ(btn->x(), 10);
    // Back to (500, 1180), the position the resize below starts from.
    f->controller("c1")->setSelectedPage("a");
    EXPECT_FLOAT_EQ(btn->x(), 500);
    // The width scales by 1080 / 720 = 1.5, so the height is 2400 / 1.5 = 1600 units, 320 more
    // than before. The bottom-bottom relation moves the button along: 1180 + 320 = 1500.
    stage.setScreenSize(1080, 2400);  // 720 x 1600
    EXPECT_FLOAT_EQ(btn->y(), 1500);
}

TEST_F(GuiPackage, ButtonPagesFollowThePress) {
    auto* b = dynamic_cast<Button*>(Packages::create(stage, "Demo", "Btn"));
    ASSERT_NE(b, nullptr);
    stage.root().addChild(b);
    auto* bg = b->childAs<Graph>("bg");
    // Taken before the press. The colour gear has a value for "down" only, so this is the authored
    // fill.
    Color up = bg->color();
    // The centre of the 200 x 80 button.
    stage.pointerDown({100, 40});
    EXPECT_EQ(b->controller("button")->selectedPage(), "down");
    EXPECT_NE(bg->color(), up);
    stage.pointerUp({100, 40});
    EXPECT_EQ(b->controller("button")->selectedPage(), "up");
}

TEST_F(GuiPackage, ProgressBarWidthFollowsTheValue) {
    auto* p = dynamic_cast<ProgressBar*>(Packages::create(stage, "Demo", "Bar"));
    ASSERT_NE(p, nullptr);
    // The authored 300 is the full width, so 25 of 100 gives 75.
    EXPECT_FLOAT_EQ(p->child("bar")->width(), 75);
    // Values outside the range are held at its ends: 150 of 100 fills the bar and -5 empties it. A
    // max of 0 gives an empty bar, not a division by zero.
    struct Case {
        double value, max;
        float width;
    } cases[] = {{50, 100, 150}, {150, 100, 300}, {-5, 100, 0}, {5, 0, 0}};
    for (auto& c : cases) {
        p->setMax(c.max);
        p->setValue(c.value);
        EXPECT_FLOAT_EQ(p->child("bar")->width(), c.width) << c.value << "/" << c.max;
    }
}

TEST_F(GuiPackage, ListsRenderTheirItemsAndVirtualListsMakeOnlyWhatShows) {
    auto* f = dynamic_cast<Panel*>(Packages::create(stage, "Demo", "Frame"));
    auto* l = f->childAs<ListView>("lst");
    ASSERT_NE(l, nullptr);
    // Set before the number of items, so the rows are filled as they are made. The cast holds
    // because the default item, "Row", is a component.
    l->itemRenderer = [](int i, Widget* item) { static_cast<Panel*>(item)->child("txt")->setText(std::to_string(i)); };
    l->setNumItems(5);
    EXPECT_EQ(l->numChildren(), 5);
    EXPECT_EQ(static_cast<Panel*>(l->childAt(3))->child("txt")->text(), "3");
    // Rows are 40 high with a gap of 10, so they start every 50 units and item 2 starts at 100.
    EXPECT_FLOAT_EQ(l->childAt(2)->y(), 100);
    l->resizeToFit();
    EXPECT_FLOAT_EQ(l->height(), 5 * 40 + 4 * 10);
    // Room for the first two rows only, 2 * 40 + 10, though five exist.
    l->resizeToFit(2);
    EXPECT_FLOAT_EQ(l->height(), 90);
    l->setNumItems(2);
    EXPECT_EQ(l->numChildren(), 2);

    l->setVirtual();
    // Puts the height back to 100 after the fitting above; the number of widgets depends on it.
    l->setSize(100, 100);
    l->setNumItems(1000);
    // 100 units show two whole rows, or parts of three while scrolling, so four widgets at most
    // stand in for 1000 items.
    EXPECT_LE(l->numChildren(), 4);
    EXPECT_EQ(static_cast<Panel*>(l->childAt(0))->child("txt")->text(), "0");
    l->scrollPane().setPosY(500);  // item 10 starts at 500
    // Widgets are reused as the list scrolls, so a child's index is not its item's: child 0 now
    // shows item 500 / 50 = 10.
    EXPECT_EQ(l->childIndexToItemIndex(0), 10);
    EXPECT_EQ(static_cast<Panel*>(l->childAt(0))->child("txt")->text(), "10");
    // The last row has no gap after it, hence the 10 less.
    EXPECT_FLOAT_EQ(l->scrollPane().contentHeight(), 1000 * 50 - 10);
}

TEST_F(GuiPackage, RichTextTurnsMarkupIntoLines) {
    auto* f = dynamic_cast<Panel*>(Packages::create(stage, "Demo", "Frame"));
    auto* tips = f->childAs<RichLabel>("tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->layout().lines.size(), 1u) << "the toolkit's own parser knows no br tag";
    // A game's parser with one more tag.
    auto parser = std::make_shared<UbbParser>();
    // Called for opening and closing tags. The opening one becomes "<br>", which the layout takes
    // as a line break, and a closing one vanishes.
    parser->addHandler("br", [](std::string_view tag, bool end, std::string_view) {
        return end ? std::string() : "<" + std::string(tag) + ">";
    });
    // Installed for every rich text, not just this one, so a plain parser is put back below.
    UbbParser::install(parser);
    tips->setText("a[br]b[br]c");
    EXPECT_EQ(tips->parsedText(), "a<br>b<br>c");
    EXPECT_EQ(tips->layout().lines.size(), 3u);
    UbbParser::install(std::make_shared<UbbParser>());
    tips->setText("[color=#FF0000]red[/color] plain");
    const TextLayout& l = tips->layout();
    // front() and back() on an empty list are undefined, so the test stops here if there are no
    // glyphs.
    ASSERT_FALSE(l.glyphs.empty());
    // The first glyph is inside the colour tag, the last after its end and back in the label's own
    // colour.
    EXPECT_FLOAT_EQ(l.glyphs.front().color.r, 1);
    EXPECT_FLOAT_EQ(l.glyphs.back().color.r, 0);
}

TEST_F(GuiPackage, TextsComeOutTranslatedWhenStringsAreGiven) {
    // Strings are found in two ways: "Go" by the authored text, the other by package, item and
    // child name. The character references are decoded, so "&#48;&#48;" gives "00".
    Packages::setStringsSource(R"(<resources><string name="Go">Los</string>
        <string name="Demo/CurrencyCom/txtCurrency">&#48;&#48;</string></resources>)");
    auto* f = dynamic_cast<Panel*>(Packages::create(stage, "Demo", "Frame"));
    EXPECT_EQ(f->child("btnGo")->text(), "Los");
    EXPECT_EQ(static_cast<Panel*>(f->child("comMoney"))->child("txtCurrency")->text(), "00");
}

TEST_F(GuiPackage, TheTextsOfAControllersPagesAreTranslatedToo) {
    const auto data = nlohmann::ordered_json::parse(R"({"name": "Paged", "id": "pg0001", "items": [
        {"id": "a", "name": "A", "type": "component", "width": 100, "height": 40,
         "controllers": [{"name": "ctrlPage", "pages": ["0", "1", "2"]}],
         "children": [{"type": "text", "name": "txt", "text": "One",
                       "gears": {"text": {"controller": "ctrlPage", "values": {"0": "One", "1": "Two", "2": "Three"}}}}]}]})");
    ASSERT_NE(Packages::addFromJson(data, "Paged"), nullptr);
    Packages::setStringsSource(R"(<resources><string name="One">Eins</string><string name="Two">Zwei</string></resources>)");
    auto* p = dynamic_cast<Panel*>(Packages::create(stage, "Paged", "A"));
    ASSERT_NE(p, nullptr);
    // The controller starts on page "0", so the translated value of that page shows.
    EXPECT_EQ(p->child("txt")->text(), "Eins");
    // The gear's value for this page is looked up by its own text, "Two", not by the text the
    // child was authored with.
    p->controller("ctrlPage")->setSelectedIndex(1);
    EXPECT_EQ(p->child("txt")->text(), "Zwei");
    p->controller("ctrlPage")->setSelectedIndex(2);
    EXPECT_EQ(p->child("txt")->text(), "Three") << "a page without a translation shows as authored";
    Packages::remove("Paged");
}

// Has no fixture, so it saves the resource root, points it at a directory of its own and puts both
// in order at the end.
TEST(GuiPackageFiles, MissingOrDamagedFilesFailWithTheirNameAndNoPackage) {
    namespace fs = std::filesystem;
    std::string keep = Resources::root();
    // The process id in the name keeps test runs at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("gui_pkg_" + std::to_string(::getpid()));
    fs::create_directories(dir / "UI");
    // Cut off in the middle, so it can't be parsed. Each of these streams is a temporary, closed
    // at the end of its statement, so the files are complete before anything reads them.
    std::ofstream(dir / "UI/Broken.json") << "{ \"name\": \"Broken\", \"id\": ";
    std::ofstream(dir / "UI/BadChild.json")
        << R"({"name": "BadChild", "id": "x1", "items": [{"id": "a", "name": "A", "children": [{"type": "sprite", "name": "s"}]}]})";
    std::ofstream(dir / "UI/Good.json") << R"({"name": "Good", "id": "g00d", "items": [{"id": "a", "name": "A"}]})";
    Resources::setRoot(dir.string());
    // "mention" is a piece of text the error has to contain: the path or file name, or for the
    // unknown child type the type itself.
    struct Case {
        const char* path;
        const char* mention;
    } cases[] = {{"UI/Missing", "UI/Missing"}, {"UI/Broken", "Broken.json"}, {"UI/BadChild", "sprite"}, {"../etc/passwd", "passwd"}};
    for (auto& c : cases) {
        LogCapture log;
        std::string err;
        EXPECT_EQ(Packages::add(c.path, &err), nullptr) << c.path;
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
        EXPECT_FALSE(log.messages().empty());
    }
    // A load that failed leaves no half-made package under its name.
    EXPECT_EQ(Packages::byName("Broken"), nullptr);
    // Asynchronous: done in a later pump, one load for two requests of the same path.
    int calls = 0;
    Package* got = nullptr;
    std::string asyncErr = "unset";
    // The callbacks write to locals of this test by reference, so the pump that runs them has to
    // come before the test ends.
    Packages::addAsync("UI/Good", [&](Package* p, const std::string&) { ++calls, got = p; });
    Packages::addAsync("UI/Good", [&](Package* p, const std::string&) { ++calls; });
    Packages::addAsync("UI/Missing", [&](Package* p, const std::string& e) { asyncErr = e; });
    // Nothing is called back from inside addAsync itself, not even for the missing file.
    EXPECT_EQ(calls, 0);
    {
        LogCapture log;
        Packages::pump();
    }
    // Both requests for the same path are answered, each through its own callback.
    EXPECT_EQ(calls, 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name(), "Good");
    EXPECT_NE(asyncErr.find("UI/Missing"), std::string::npos);
    EXPECT_TRUE(Packages::remove("Good"));
    EXPECT_EQ(Packages::byName("Good"), nullptr);
    Resources::setRoot(keep);
    fs::remove_all(dir);
}

TEST(GuiTransitionHooks, NamedHooksRunOncePerPlayAtTheirTimeAndAStopSkipsThem) {
    Stage stage;
    Packages::removeAll();
    const char* pkg = R"({"name": "Hooks", "id": "h00k0001", "items": [
      {"id": "f", "name": "Frame", "type": "component", "width": 100, "height": 100,
       "children": [{"type": "graph", "name": "dot", "width": 10, "height": 10}],
       "transitions": [{"name": "t", "items": [
         {"time": 0, "type": "hook", "label": "start"},
         {"time": 0, "duration": 0.5, "target": "dot", "type": "xy", "from": [0, 0], "to": [50, 0], "ease": "Linear"},
         {"time": 0.3, "type": "hook", "label": "mid"}]}]}]})";
    ASSERT_NE(Packages::addFromJson(Json::parse(pkg), "Hooks.json"), nullptr);
    auto* f = dynamic_cast<Panel*>(Packages::create(stage, "Hooks", "Frame"));
    ASSERT_NE(f, nullptr);
    stage.root().addChild(f);
    Transition* t = f->transition("t");
    ASSERT_NE(t, nullptr);
    std::vector<std::pair<std::string, float>> calls;
    // Notes where the dot is at the moment of the call, which shows whether the hook ran before or
    // after the step moved it.
    auto record = [&](const char* name) { calls.emplace_back(name, f->child("dot")->x()); };
    t->setHook("start", [&] { record("start"); });
    t->setHook("mid", [&] { record("mid"); });

    // Two rounds of 0.5 s each; the 1.2 s of updates below cover both.
    t->play({}, 2);
    ASSERT_EQ(calls.size(), 1u) << "the hook at 0 runs as the play starts";
    for (int i = 0; i < 12; ++i) stage.update(0.1f, 0.1f);
    std::vector<std::string> names;
    for (auto& [n, x] : calls) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"start", "mid", "start", "mid"}));
    // At 0.3 s of 0.5 the dot is at 50 * 0.3 / 0.5 = 30.
    EXPECT_NEAR(calls[1].second, 30.0f, 0.5f) << "after the step's values";

    calls.clear();
    t->play();
    t->stop();
    stage.update(0.5f, 0.5f);
    // The one call is "start", made inside play; "mid" at 0.3 s is never reached.
    EXPECT_EQ(calls.size(), 1u) << "a stopped play runs no later hook";

    // A hook may restart its own transition; a removed one is not called.
    calls.clear();
    int restarts = 0;
    // Only the first call restarts. The second "mid" comes 0.3 s after that, about 0.6 s in, and
    // ends the chain at two.
    t->setHook("mid", [&] {
        if (restarts++ == 0) t->play();
    });
    // An empty function removes the hook. The new "mid" records nothing, so the list has to stay
    // empty.
    t->setHook("start", {});
    t->play();
    for (int i = 0; i < 12; ++i) stage.update(0.1f, 0.1f);
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(calls.empty());
    Packages::removeAll();
}

TEST(GuiTransitionHooks, AHookWithoutALabelFailsTheLoadNamingIt) {
    Packages::removeAll();
    const char* pkg = R"({"name": "Bad", "id": "badh0001", "items": [
      {"id": "f", "name": "Frame", "type": "component", "width": 100, "height": 100,
       "transitions": [{"name": "t", "items": [{"time": 0, "type": "hook"}]}]}]})";
    Stage stage;
    // The package itself is accepted; the missing label is found when create builds the component
    // with the transition.
    ASSERT_NE(Packages::addFromJson(Json::parse(pkg), "Bad.json"), nullptr);
    LogCapture log;
    EXPECT_EQ(Packages::create(stage, "Bad", "Frame"), nullptr);
    EXPECT_TRUE(log.contains("a hook needs a \"label\""));
    Packages::removeAll();
}
