/*
 * Exercises the asynchronous text loader against real files in a temporary directory. A load call
 * only queues a request and returns a shared handle; the work happens in pumpResourceRequests,
 * which fills the handle, marks it done and runs its completion. The resource root is global
 * state, so the fixture points it at its own directory for the length of a test and puts the old
 * one back afterwards.
 */
#include "platform/resources/resource_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/resources/resources.h"

namespace fs = std::filesystem;
using eng::LogCapture;
using eng::LogLevel;

namespace {

class ResourceRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = eng::Resources::root();
        // The process id keeps test processes running at the same time out of one another's
        // directory.
        dir_ = fs::temp_directory_path() / ("mart_res_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "Langue");
        std::ofstream(dir_ / "Langue" / "en_US_code.txt") << "<root/>";
        // The length is passed explicitly because the first byte is zero; without it the string
        // would end there and the file would be empty.
        std::ofstream(dir_ / "blob.bytes", std::ios::binary) << std::string("\x00\x01\xff", 3);
        eng::Resources::setRoot(dir_.string());
        eng::pumpResourceRequests();  // nothing left over from another test
    }
    void TearDown() override {
        // Drains what a test left queued while the temporary root and its files still exist, so no
        // request carries over into the next test.
        eng::pumpResourceRequests();
        eng::Resources::setRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    std::string oldRoot_;
    fs::path dir_;
};

TEST_F(ResourceRequestTest, CompletesAtTheNextPump) {
    auto text = eng::loadTextAsync("Langue/en_US_code");
    auto blob = eng::loadTextAsync("blob");
    EXPECT_FALSE(text->isDone());
    EXPECT_FALSE(text->ok());
    // Both requests are still counted, which shows that the calls above queued the work instead of
    // doing it on the spot.
    EXPECT_EQ(eng::pendingResourceRequests(), 2u);

    eng::pumpResourceRequests();
    ASSERT_TRUE(text->isDone());
    EXPECT_TRUE(text->ok());
    EXPECT_EQ(text->text(), "<root/>");
    ASSERT_TRUE(blob->ok());
    EXPECT_EQ(blob->bytes(), (std::vector<std::uint8_t>{0x00, 0x01, 0xff}));
    EXPECT_EQ(eng::pendingResourceRequests(), 0u);
}

TEST_F(ResourceRequestTest, MissingResourceFinishesWithoutContent) {
    LogCapture log;
    auto missing = eng::loadTextAsync("Langue/xx_code");
    auto unsafe = eng::loadTextAsync("../outside");
    eng::pumpResourceRequests();
    for (auto& r : {missing, unsafe}) {
        EXPECT_TRUE(r->isDone());
        EXPECT_FALSE(r->ok());
        EXPECT_TRUE(r->text().empty());
    }
    EXPECT_TRUE(log.contains("Failed to load resource   Langue/xx_code", LogLevel::Warning));
}

TEST_F(ResourceRequestTest, RequestsQueuedDuringAPumpWaitForTheNext) {
    std::vector<std::string> order;
    std::shared_ptr<eng::ResourceRequest> chained;
    auto first = eng::loadTextAsync("Langue/en_US_code");
    auto second = eng::loadTextAsync("blob");
    // The completion queues a new request while the pump is running. That request must stay out of
    // the current pass, so after the first pump the order holds two paths and one request is
    // pending.
    first->onDone([&](eng::ResourceRequest& r) {
        order.push_back(r.path());
        chained = eng::loadTextAsync("blob");
    });
    second->onDone([&](eng::ResourceRequest& r) { order.push_back(r.path()); });

    eng::pumpResourceRequests();
    EXPECT_EQ(order, (std::vector<std::string>{"Langue/en_US_code", "blob"}));
    ASSERT_TRUE(chained);
    EXPECT_FALSE(chained->isDone());
    EXPECT_EQ(eng::pendingResourceRequests(), 1u);

    eng::pumpResourceRequests();
    EXPECT_TRUE(chained->isDone());
    EXPECT_TRUE(chained->ok());

    // A completion set after the finish runs at once.
    bool ran = false;
    first->onDone([&](eng::ResourceRequest& r) { ran = r.ok(); });
    EXPECT_TRUE(ran);
}

}  // namespace
