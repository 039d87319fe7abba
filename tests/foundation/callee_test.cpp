/*
 * Checks how the game's events store, compare, call and drop their handlers. The handlers write to
 * one shared log, and the tests compare that log with the expected order of calls. The events are
 * shared by the whole process, so the fixture empties them and the log before and after each test.
 * The later tests cover the hard cases: lists that change during a raise, a handler that throws,
 * and components destroyed while still registered.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/msg_type.h"
#include "platform/core/engine.h"

namespace {

std::vector<std::string> gCalls;

struct Listener {
    std::string name;
    void onPing() { gCalls.push_back(name); }
    void onMoney(int v) { gCalls.push_back(name + ":" + std::to_string(v)); }
};

// A window-like component that closes itself while hearing the event.
class Closer : public eng::Component {
public:
    int closed = 0;
    // Removes itself while the event is calling it. A newly bound callee equals the registered
    // one, so no copy has to be kept for the removal.
    void onClose() {
        ++closed;
        MsgType::CLOSE_ALL_WINDOW -= calleeVoid::bind(this, &Closer::onClose);
    }
    void onPing() { gCalls.push_back(gameObject().name()); }
};

int twice(int v) { return v * 2; }

// Resetting afterwards matters as well: some tests end with handlers still registered that point
// to their local variables, and a later raise would call into dead objects.
class EventTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        gCalls.clear();
        MsgType::CLOSE_ALL_WINDOW = {};
        MsgType::MONEY_CHANGE = {};
        MsgType::GAME_START = {};
    }
};

}  // namespace

TEST_F(EventTest, SameMethodOnSameObjectIsEqualAndRemovalTakesTheMostRecent) {
    Listener a{"a"}, b{"b"};
    EXPECT_EQ(calleeVoid::bind(&a, &Listener::onPing), calleeVoid::bind(&a, &Listener::onPing));
    EXPECT_FALSE(calleeVoid::bind(&a, &Listener::onPing) == calleeVoid::bind(&b, &Listener::onPing));
    EXPECT_EQ(calleeOf(&a, &Listener::onMoney), calleeInt2Void::bind(&a, &Listener::onMoney));

    auto& ev = MsgType::GAME_START;
    ev += calleeVoid::bind(&a, &Listener::onPing);
    ev += calleeVoid::bind(&b, &Listener::onPing);
    ev += calleeVoid::bind(&a, &Listener::onPing);  // twice: runs twice
    ev();
    // Handlers run in the order of registration, and a double registration is not merged.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b", "a"}));

    gCalls.clear();
    // The list goes from a, b, a to a, b and then to a.
    ev -= calleeVoid::bind(&a, &Listener::onPing);  // the later registration goes
    ev -= calleeVoid::bind(&b, &Listener::onPing);
    ev -= calleeVoid([] {});  // never registered: nothing happens
    ev();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a"}));

    // Lambdas: a kept copy removes its own registration; an identical-looking new one does not.
    gCalls.clear();
    calleeVoid lambda([] { gCalls.push_back("l"); });
    ev += lambda;
    // Every lambda expression makes a callee with an identity of its own, so this removes nothing
    // and the next raise still logs "l" after "a".
    ev -= calleeVoid([] { gCalls.push_back("l"); });
    ev();
    ev -= lambda;
    ev -= calleeVoid::bind(&a, &Listener::onPing);
    EXPECT_TRUE(ev.empty());
    ev();  // no handler: nothing
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "l"}));

    calleeInt2Int fn(&twice);
    EXPECT_EQ(fn, calleeInt2Int(&twice));
    EXPECT_EQ(fn(21), 42);
    EXPECT_EQ(calleeInt2Int()(5), 0);  // empty: a neutral result
}

TEST_F(EventTest, ARaiseRunsTheHandlersRegisteredWhenItBegan) {
    eng::World world;
    std::vector<Closer*> windows;
    for (int i = 0; i < 5; ++i) {
        auto* c = world.createObject("w" + std::to_string(i))->addComponent<Closer>();
        MsgType::CLOSE_ALL_WINDOW += calleeVoid::bind(c, &Closer::onClose);
        windows.push_back(c);
    }
    // A handler added during the raise waits for the next raise.
    int late = 0;
    // The adder is kept in a variable so that it can be removed before the second raise; otherwise
    // that raise would register yet another counter.
    calleeVoid adder([&] { MsgType::CLOSE_ALL_WINDOW += calleeVoid([&] { ++late; }); });
    MsgType::CLOSE_ALL_WINDOW += adder;
    // All five windows remove themselves during this raise and each must still be called once.
    // Walking the live list while it shrinks could skip some of them.
    MsgType::CLOSE_ALL_WINDOW();
    for (auto* c : windows) EXPECT_EQ(c->closed, 1);
    EXPECT_EQ(late, 0);
    MsgType::CLOSE_ALL_WINDOW -= adder;
    MsgType::CLOSE_ALL_WINDOW();
    EXPECT_EQ(late, 1);
    for (auto* c : windows) EXPECT_EQ(c->closed, 1);
}

// The log holds "a:7" alone: the first handler ran, the second threw, and the third was never
// reached.
TEST_F(EventTest, AThrowingHandlerEndsTheRaiseAndReachesTheRaiser) {
    Listener a{"a"}, b{"b"};
    MsgType::MONEY_CHANGE += calleeOf(&a, &Listener::onMoney);
    MsgType::MONEY_CHANGE += calleeInt2Void([](int) { throw std::runtime_error("bad handler"); });
    MsgType::MONEY_CHANGE += calleeOf(&b, &Listener::onMoney);
    EXPECT_THROW(MsgType::MONEY_CHANGE(7), std::runtime_error);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:7"}));
}

TEST_F(EventTest, HandlersOfDestroyedComponentsAreSkipped) {
    {
        // Destroyed the ordinary way: gone at the end of the frame, then skipped.
        eng::World world;
        auto* a = world.createObject("a")->addComponent<Closer>();
        auto* b = world.createObject("b")->addComponent<Closer>();
        MsgType::GAME_START += calleeVoid::bind(a, &Closer::onPing);
        // A lambda has no object of its own to watch, so guarded() ties it to the component b and
        // it is skipped once b is gone.
        MsgType::GAME_START += calleeVoid::guarded(b, [] { gCalls.push_back("guarded"); });
        world.destroy(&a->gameObject());
        MsgType::GAME_START();  // destruction pending: still there for this frame
        world.destroy(&b->gameObject());
        world.frame(0.016f);
        MsgType::GAME_START();
        // Both entries come from the first raise. The frame step then carries out the pending
        // destruction, and the second raise adds nothing.
        EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "guarded"}));
        EXPECT_EQ(MsgType::GAME_START.count(), 2u);  // still registered, never called
    }
    MsgType::GAME_START = {};
    gCalls.clear();
    {
        // An earlier handler of the same raise frees a listener outright.
        eng::World world;
        auto* second = world.createObject("second")->addComponent<Closer>();
        auto* third = world.createObject("third")->addComponent<Closer>();
        // The first handler destroys the component it is guarded by. The next handler, bound to
        // that same component, is then skipped within the same raise. In the second raise this
        // handler is skipped too, so the object is not destroyed twice and just "third" is logged
        // each time.
        MsgType::GAME_START += calleeVoid::guarded(second, [&] { world.destroyImmediate(&second->gameObject()); });
        MsgType::GAME_START += calleeVoid::bind(second, &Closer::onPing);
        MsgType::GAME_START += calleeVoid::bind(third, &Closer::onPing);
        MsgType::GAME_START();
        MsgType::GAME_START();
        EXPECT_EQ(gCalls, (std::vector<std::string>{"third", "third"}));
    }
}
