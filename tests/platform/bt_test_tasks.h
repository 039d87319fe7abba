#pragma once
// Test-only behaviour-tree tasks and helpers shared by the bt_*.cpp tests.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bt/behaviour_tree.h"
#include "platform/bt/bt_builtin_tasks.h"
#include "platform/bt/bt_task_registry.h"
#include "platform/core/engine.h"

namespace bttest {

using namespace eng;

inline std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

inline TaskStatus statusOf(const std::string& s) {
    if (s == "success") return TaskStatus::Success;
    if (s == "failure") return TaskStatus::Failure;
    return TaskStatus::Running;
}

// Runs for `ticks` extra ticks, then answers `result`; counts its starts in `starts`.
class Step : public BtAction {
public:
    int ticks = 0;
    std::string result = "success";
    SharedVar<int> starts;
    void onStart() override {
        left_ = ticks;
        starts.set(starts.get() + 1);
        trace().push_back(nodeName() + ":start");
    }
    TaskStatus onTick() override {
        if (left_-- > 0) return TaskStatus::Running;
        return statusOf(result);
    }
    void onEnd() override { trace().push_back(nodeName() + ":end"); }

private:
    int left_ = 0;
};

// Running while `flag` is false (or Failure with "runWhileFalse": false), Success once it holds.
class FlagCondition : public BtCondition {
public:
    SharedVar<bool> flag;
    bool runWhileFalse = true;
    TaskStatus onTick() override {
        if (flag.get()) return TaskStatus::Success;
        return runWhileFalse ? TaskStatus::Running : TaskStatus::Failure;
    }
};

// Moves the agent along +x at `speed` until it has gone `distance`.
class MoveX : public BtAction {
public:
    SharedVar<float> speed{1.0f};
    float distance = 1.0f;
    void onStart() override { moved_ = 0; }
    TaskStatus onTick() override {
        float step = speed.get() * deltaTime();
        moved_ += step;
        agent().transform().translate({step, 0, 0}, Space::World);
        return moved_ + 1e-5f >= distance ? TaskStatus::Success : TaskStatus::Running;
    }

private:
    float moved_ = 0;
};

class Explode : public BtAction {
public:
    TaskStatus onTick() override { throw std::runtime_error("kaboom"); }
};

enum class TestBuilding { NONE, SHELF, CHECKOUT };
NLOHMANN_JSON_SERIALIZE_ENUM(TestBuilding, {{TestBuilding::NONE, "NONE"},
                                            {TestBuilding::SHELF, "SHELF"},
                                            {TestBuilding::CHECKOUT, "CHECKOUT"}})

// Reads a building from the tree, answers Success when it is the checkout.
class AtCheckout : public BtCondition {
public:
    SharedVar<TestBuilding> building;
    TaskStatus onTick() override {
        return building.get() == TestBuilding::CHECKOUT ? TaskStatus::Success : TaskStatus::Failure;
    }
};

inline void registerTestTasks() {
    registerBtComponents();
    auto& r = BtTaskRegistry::instance();
    r.add<Step>("Step").setting("ticks", &Step::ticks).setting("result", &Step::result).setting("starts", &Step::starts);
    r.add<FlagCondition>("Flag").setting("flag", &FlagCondition::flag).setting("runWhileFalse", &FlagCondition::runWhileFalse);
    r.add<MoveX>("MoveX").setting("speed", &MoveX::speed).setting("distance", &MoveX::distance);
    r.add<Explode>("Explode");
    r.add<AtCheckout>("AtCheckout").setting("building", &AtCheckout::building);
    // nlohmann maps unknown enum names to the first value; a strict parser turns typos into load errors.
    registerVariableType<TestBuilding>("TestBuilding", [](const Json& j) {
        for (auto b : {TestBuilding::NONE, TestBuilding::SHELF, TestBuilding::CHECKOUT})
            if (Json(b) == j) return b;
        throw std::invalid_argument("no building " + j.dump());
    });
    registerVariableType<std::vector<TestBuilding>>("TestBuildingList");
}

inline std::shared_ptr<const BtTreeAsset> parseTree(const std::string& text, std::string* error = nullptr) {
    return BtTreeAsset::parse(Json::parse(text), "BT/Test", error);
}

}  // namespace bttest
