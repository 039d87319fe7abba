/*
 * Loads behaviour trees from JSON and checks both what a good tree does and how bad ones are
 * reported. Parse errors are provoked with in-memory trees, while the fixture writes tree files
 * under a scratch resources root so that scenes and components can load them by name. Task types
 * have to be registered before a tree is parsed, and the tree cache is cleared whenever the root
 * changes. Errors are matched by fragments that name the file, node, setting or variable at fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bt_test_tasks.h"
#include "platform/resources/resources.h"

using namespace eng;

namespace {

// A customer-like visit: wait for a target, walk, note the job, tell the code.
const char* kSampleTree = R"({
  "variables": {
    "workState": {"type": "int", "value": 0},
    "moveSpeed": {"type": "float", "value": 2},
    "target": "GameObject",
    "building": {"type": "TestBuilding", "value": "NONE"}
  },
  "root": {"type": "Sequence", "name": "Visit", "children": [
    {"type": "WaitUntil", "child": {"type": "Inverter", "child": {"type": "IsNull", "variable": {"var": "target"}}}},
    {"type": "MoveX", "speed": {"var": "moveSpeed"}, "distance": 1.0},
    {"type": "SetVariable", "variable": {"var": "workState"}, "value": 2},
    {"type": "SendEvent", "event": "Arrived"}
  ]}
})";

// Gives each test its own resources root holding BT/Sample. The former root is saved before the
// switch and put back afterwards, since both the root and the tree cache are static and outlive
// the test.
class BtFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample uses MoveX and TestBuilding, which the loader knows only after this call.
        bttest::registerTestTasks();
        dir_ = std::filesystem::temp_directory_path() / ("bt_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "BT");
        write("BT/Sample", kSampleTree);
        oldRoot_ = Resources::root();
        Resources::setRoot(dir_.string());
        // Must follow the change of root, so that no tree cached under the old root answers to the
        // same name.
        BtTreeAsset::clearCache();
    }
    void TearDown() override {
        Resources::setRoot(oldRoot_);
        BtTreeAsset::clearCache();
        std::filesystem::remove_all(dir_);
    }
    // Takes the resource name and adds the extension itself. The temporary stream closes the file
    // before the function returns, so a load may follow at once.
    void write(const std::string& path, const std::string& text) { std::ofstream(dir_ / (path + ".json")) << text; }

    std::filesystem::path dir_;
    std::string oldRoot_;
};

}  // namespace

// Each tree is valid JSON with a single mistake, because malformed text would already throw in
// Json::parse. In a node path an unnamed child appears as its type and index, such as "MoveX#0"
// below "Pick", and the root appears without an index.
TEST(BtLoad, BadTreesAreRejectedNamingTheFileAndTheNode) {
    bttest::registerTestTasks();
    struct Case {
        const char* tree;
        const char* expected;
    } cases[] = {
        {R"({"root": {"type": "Sequence", "children": [{"type": "Wiat"}]}})",
         R"(node "Sequence/Wiat#0": unknown task type "Wiat")"},
        {R"({"root": {"type": "MoveX", "speed": {"var": "moveSped"}}})",
         R"(node "MoveX" (MoveX): setting "speed": unknown variable "moveSped")"},
        {R"({"variables": {"n": "int"}, "root": {"type": "MoveX", "speed": {"var": "n"}}})",
         R"(setting "speed": variable "n" is int, the setting takes float)"},
        {R"({"root": {"type": "Selector", "name": "Pick", "children": [{"type": "MoveX", "sped": 2}]}})",
         R"(node "Pick/MoveX#0" (MoveX): unknown setting "sped" (it takes speed, distance))"},
        {R"({"root": {"type": "MoveX", "distance": "far"}})", R"(setting "distance": wrong value)"},
        {R"({"root": {"type": "MoveX", "distance": {"var": "d"}}})",
         R"(setting "distance": is a plain setting and cannot be bound to a variable)"},
        {R"({"root": {"type": "Inverter", "children": [{"type": "Wait"}, {"type": "Wait"}]}})",
         "a decorator takes exactly one child"},
        {R"({"root": {"type": "Sequence", "children": []}})", "a composite needs children"},
        {R"({"root": {"type": "Wait", "child": {"type": "Wait"}}})", "a task takes no children"},
        {R"({"variables": {"n": "int"}, "root": {"type": "IsNull", "variable": {"var": "n"}}})",
         R"(variable "n" is int, which is never null)"},
        {R"({"variables": {"n": "int"}, "root": {"type": "SetVariable", "variable": {"var": "n"}, "value": "two"}})",
         R"(setting "value": wrong value for int variable "n")"},
        {R"({"variables": {"v": "Vec3"}, "root": {"type": "CompareVariable", "variable": {"var": "v"}, "op": "<", "value": [0, 0, 0]}})",
         "Vec3 values have no order"},
        {R"({"root": {"type": "Parallel", "succeedOn": "most", "children": [{"type": "Wait"}]}})",
         R"(setting "succeedOn": expected "all" or "any")"},
        {R"({"root": {"type": "WaitEvent"}})", R"(node "WaitEvent" (WaitEvent): needs an "event" name)"},
        {R"({"variables": {"x": "double"}, "root": {"type": "Wait"}})", R"(variable "x": unknown type "double")"},
        {R"({"variables": {"t": {"type": "GameObject", "value": "Player"}}, "root": {"type": "Wait"}})",
         "an object variable starts empty"},
        {R"({"variables": {"b": {"type": "TestBuilding", "value": "ROOF"}}, "root": {"type": "Wait"}})",
         R"(variable "b": wrong value)"},
        {R"({"variables": {}})", "needs a \"root\" node"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(bttest::parseTree(c.tree, &error)) << c.tree;
        // A starts-with check: searching backwards from position 0 can match only there. "BT/Test"
        // is the name that the parseTree helper gives its trees.
        EXPECT_EQ(error.rfind("BT/Test: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// The scene overrides three variables of the tree file for this one object. With the target set,
// IsNull fails, the Inverter turns that into success and WaitUntil lets the walk begin.
TEST_F(BtFiles, SceneRunsATreeFileWithPerObjectVariables) {
    World world;
    ASSERT_TRUE(world.loadSceneData(Json::parse(R"({"objects": [
        {"name": "Shelf"},
        {"name": "Customer", "components": [{"type": "BehaviourTree", "tree": "BT/Sample",
            "variables": {"moveSpeed": 5, "target": {"ref": "/Shelf"}, "building": "CHECKOUT"}}]}]})"),
                                    "Scenes/Test"));
    GameObject* customer = world.find("Customer");
    auto* tree = BehaviourTree::of(customer);
    ASSERT_TRUE(tree);
    // The scene's {"ref": "/Shelf"} must have become a handle to the live object, not stayed a
    // path.
    EXPECT_EQ(tree->getVariable<Handle<GameObject>>("target").get(), world.find("Shelf"));
    EXPECT_EQ(tree->getVariable<bttest::TestBuilding>("building"), bttest::TestBuilding::CHECKOUT);
    int arrived = 0;
    // Registered before the first frame, so the event cannot be sent unheard.
    tree->registerEvent("Arrived", [&] { ++arrived; });
    // The frame limit turns a stuck tree into a failed check instead of an endless loop. MoveX
    // covers 5 * 0.1 = 0.5 m per frame and so reaches its 1 m on the second.
    for (int i = 0; i < 10 && tree->isRunning(); ++i) world.frame(0.1f);
    EXPECT_EQ(tree->lastResult(), TaskStatus::Success);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(tree->getVariable<int>("workState"), 2);
    EXPECT_NEAR(customer->transform().position().x, 1.0f, 0.01f) << "5 m/s for 0.2 s";
}

TEST_F(BtFiles, SceneLoadFailsOnABadTreeOrBadVariables) {
    // The file is sound JSON, but it binds "seconds" to a variable that it never declares.
    write("BT/Broken", R"({"root": {"type": "Sequence", "name": "Visit", "children": [
        {"type": "Wait", "seconds": {"var": "delay"}}]}})");
    World world;
    struct Case {
        const char* component;
        const char* expected;
    } cases[] = {
        {R"({"type": "BehaviourTree", "tree": "BT/Broken"})",
         R"(object "Porter": BehaviourTree.tree: BT/Broken: node "Visit/Wait#0" (Wait): setting "seconds": unknown variable "delay")"},
        {R"({"type": "BehaviourTree", "tree": "BT/Missing"})", R"(missing behaviour tree "BT/Missing")"},
        {R"({"type": "BehaviourTree", "tree": "BT/Sample", "variables": {"speed": 1}})",
         R"(BehaviourTree.variables: "speed": tree "BT/Sample" has no such variable)"},
        {R"({"type": "BehaviourTree", "tree": "BT/Sample", "variables": {"moveSpeed": "fast"}})",
         R"("moveSpeed": wrong value for a float)"},
        {R"({"type": "BehaviourTree", "variables": {"moveSpeed": 1}})", "given without a \"tree\""},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so that an error from an earlier case cannot satisfy this one.
        LogCapture capture;
        std::string scene = std::string(R"({"objects": [{"name": "Porter", "components": [)") + c.component + "]}]}";
        EXPECT_FALSE(world.loadSceneData(Json::parse(scene), "Scenes/Bad")) << c.component;
        EXPECT_TRUE(capture.contains(c.expected, LogLevel::Error)) << c.component;
        // A rejected scene must not leave its object behind in the world, which the later cases
        // reuse.
        EXPECT_FALSE(world.find("Porter", true));
    }
    // The same file through code: an error line and no tree.
    GameObject* go = world.createObject("Coded");
    auto* t = go->addComponent<BehaviourTree>();
    LogCapture capture;
    EXPECT_FALSE(t->setTree("BT/Broken"));
    EXPECT_TRUE(capture.contains("unknown variable \"delay\"", LogLevel::Error));
    // The failed tree is not kept, so start() has nothing to run and the component stays idle
    // through a frame.
    EXPECT_FALSE(t->asset());
    t->start();
    world.frame(0.1f);
    EXPECT_EQ(t->state(), BtTreeState::Idle);
}

TEST_F(BtFiles, ATreeNestedTooDeepIsRejectedNamingTheFile) {
    // 20,000 decorators, each the only child of the one before.
    std::string text = R"({"root":)";
    // Each round opens one brace that is closed only after the innermost node, hence the 20000
    // closing braces below plus one for the outer object.
    for (int i = 0; i < 20000; ++i) text += R"({"type":"Inverter","child":)";
    text += R"({"type":"IsNull","variable":null})";
    text += std::string(20000, '}') + "}";
    write("BT/Deep", text);
    std::string error;
    EXPECT_EQ(BtTreeAsset::load("BT/Deep", &error), nullptr);
    // Only the file name is checked, so this holds whichever stage of loading turns the text down.
    EXPECT_NE(error.find("BT/Deep"), std::string::npos) << error;

    // The same depth handed over as a value: the loader counts its own levels.
    Json node = {{"type", "Wait"}};
    // Built from the inside out. Moving the chain into its new parent spares copying all the
    // levels below on every round.
    for (int i = 0; i < 20000; ++i) node = Json{{"type", "Inverter"}, {"child", std::move(node)}};
    Json tree = {{"root", std::move(node)}};
    // No text is parsed here, so a limit in the JSON parser cannot help. `error` still holds the
    // previous message, and the new name proves that it was replaced.
    EXPECT_EQ(BtTreeAsset::parse(tree, "BT/InMemory", &error), nullptr);
    EXPECT_NE(error.find("BT/InMemory"), std::string::npos) << error;
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;
}
