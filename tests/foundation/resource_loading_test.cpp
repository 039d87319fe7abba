/*
 * Exercises loading from end to end: queued downloads, resources, local files, digests and
 * decryption. The download tests use a fake network: a Load hands the fetcher an address, the test
 * finishes or drops the resulting request by hand, and the next frame lets the queue notice, call
 * the waiters and fill the free slot. The remaining tests work with real files in the temp
 * directory or with bytes in memory. The queue, its fetcher, the resource root, the folders and
 * the byte transform are shared static state, so setup and cleanup steps around the checks matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/asset_cipher.h"
#include "foundation/asset_file_util.h"
#include "foundation/asset_manager.h"
#include "foundation/core.h"
#include "foundation/loader_cluster.h"
#include "platform/core/engine.h"

namespace fs = std::filesystem;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A request the test finishes by hand.
class FakeRequest final : public WebRequest {
public:
    // The two flags are separate because the queue treats them differently: done without arrived
    // is a dropped connection and is tried again, while arrived data with an error text is a final
    // failure.
    bool done = false, arrived = false;
    Bytes body;
    std::string err;
    bool isDone() const override { return done; }
    bool dataArrived() const override { return arrived; }
    const Bytes& data() const override { return body; }
    std::string error() const override { return err; }
    // A fixed 0.25 until data arrives gives CurProgress a known value to report.
    float progress() const override { return arrived ? 1.0f : 0.25f; }
    void succeed(const std::string& text) { done = arrived = true, body = B(text); }
    void dropConnection() { done = true, err = "connection reset"; }
};

// Records every GET; connections to `alwaysDrop` addresses fail at once.
class FakeFetcher final : public WebFetcher {
public:
    std::vector<std::string> asked;
    // Holds one entry per attempt, so the size of a list is the number of tries for that address.
    // The requests are shared with the queue, which lets a test finish one the queue is still
    // watching.
    std::map<std::string, std::vector<std::shared_ptr<FakeRequest>>> byUrl;
    std::vector<std::string> alwaysDrop;
    std::shared_ptr<WebRequest> Get(const std::string& url, const HeaderMap&) override {
        asked.push_back(url);
        auto r = std::make_shared<FakeRequest>();
        // Such a request is already finished when the queue receives it, so the test need not drop
        // each retry by hand.
        if (std::find(alwaysDrop.begin(), alwaysDrop.end(), url) != alwaysDrop.end()) r->dropConnection();
        byUrl[url].push_back(r);
        return r;
    }
    // `at` throws if the address was never requested, so a wrong assumption about what has started
    // fails at once. After a retry it must be called again, since it returns the newest attempt.
    FakeRequest& last(const std::string& url) { return *byUrl.at(url).back(); }
};

class Ticker final : public eng::Component {};

// A world whose boot object carries the queue's ticker and Core, and a fake network.
class LoadingTest : public ::testing::Test {
protected:
    eng::World world;
    std::shared_ptr<FakeFetcher> net = std::make_shared<FakeFetcher>();
    // Entries are in calling order. A failed load delivers no bytes and leaves only the name and
    // colon, such as "e:".
    std::vector<std::string> got;  // "<who>:<bytes>"

    void SetUp() override {
        world.makeActive();
        eng::GameObject* boot = world.createObject("GameBoot");
        boot->addComponent<Core>();
        LoaderCluster::Init(boot->addComponent<Ticker>());
        // The queue outlives a single test, so anything left waiting or running is dropped before
        // the fake network is connected.
        LoaderCluster::inst().Clear();
        LoaderCluster::SetFetcher(net);
    }
    void TearDown() override {
        LoaderCluster::inst().Clear();
        LoaderCluster::SetFetcher(nullptr);
        // The ticker belongs to this fixture's world, so the queue must let go of it before the
        // world is destroyed.
        LoaderCluster::Init(nullptr);
    }
    // A finished request is noticed only when a frame runs, so tests call this after each change
    // they make to the fake network.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
    // Each call builds a separate callback. To register the same one twice, or to cancel it later,
    // a test must keep the returned object and pass that again.
    calleeBytes2Void bytesCb(std::string who) {
        return calleeBytes2Void([this, who](const Bytes& b) { got.push_back(who + ":" + std::string(b.begin(), b.end())); });
    }
    LoaderCluster& queue() { return LoaderCluster::inst(); }
};

}  // namespace

TEST_F(LoadingTest, WaitersOfOneAddressShareOneDownloadEachInItsOwnForm) {
    // Both slots busy, so the address waits while its callers gather.
    queue().Load("busy1", calleeBytes2Void([](const Bytes&) {}));
    queue().Load("busy2", calleeBytes2Void([](const Bytes&) {}));
    calleeBytes2Void a = bytesCb("a");
    queue().Load("http://x/1", a);
    queue().Load("http://x/1", a);  // the same callback again: still called once
    queue().Load("http://x/1", bytesCb("b"));
    queue().Load("http://x/1", calleeStrBytes2Void([this](const std::string& url, const Bytes& b) {
                     got.push_back("url " + url + ":" + std::string(b.begin(), b.end()));
                 }));
    // Four Load calls, but the count is of addresses, not of callers.
    EXPECT_EQ(queue().pendingCount(), 1u);
    // Both slots become free in the same frame, and that frame also starts the waiting address.
    net->last("busy1").succeed("");
    net->last("busy2").succeed("");
    frame();
    ASSERT_EQ(std::count(net->asked.begin(), net->asked.end(), "http://x/1"), 1);
    EXPECT_TRUE(queue().IsLoading("http://x/1"));
    EXPECT_FLOAT_EQ(queue().CurProgress(), 0.25f);

    net->last("http://x/1").succeed("data");
    frame();
    EXPECT_EQ(got, (std::vector<std::string>{"a:data", "b:data", "url http://x/1:data"}));
    EXPECT_FALSE(queue().IsLoading("http://x/1"));
    EXPECT_FLOAT_EQ(queue().CurProgress(), 0.0f);
}

TEST_F(LoadingTest, TwoRequestsAtATimeAndTheRestWaitInOrder) {
    for (const char* u : {"u1", "u2", "u3", "u4"}) queue().Load(u, bytesCb(u));
    // No frame has run yet: a Load starts its request at once while a slot is free.
    EXPECT_EQ(net->asked, (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(queue().activeCount(), 2u);
    EXPECT_EQ(queue().pendingCount(), 2u);

    // u2 finishes before u1, so callbacks follow the order of completion, not the order of asking.
    net->last("u2").succeed("two");
    frame();
    EXPECT_EQ(got, (std::vector<std::string>{"u2:two"}));
    EXPECT_EQ(net->asked, (std::vector<std::string>{"u1", "u2", "u3"}));  // the oldest waiting address
    EXPECT_TRUE(queue().IsLoading("u1"));
    EXPECT_TRUE(queue().IsLoading("u3"));

    // Asked again while its request runs: queued and fetched once more; the first fetch calls only
    // those who registered before it finished.
    queue().Load("u1", bytesCb("late"));
    // "late" registered before this finish, so the first fetch answers it too. The repeated u1
    // stays queued behind u4: u4 takes the slot freed here, and u1 is fetched again only after u3
    // ends.
    net->last("u1").succeed("one");
    frame();
    EXPECT_EQ(got, (std::vector<std::string>{"u2:two", "u1:one", "late:one"}));
    EXPECT_EQ(net->asked.back(), "u4");
    net->last("u3").succeed("three");
    frame();
    EXPECT_EQ(net->asked.back(), "u1");
    EXPECT_EQ(std::count(net->asked.begin(), net->asked.end(), "u1"), 2);
}

TEST_F(LoadingTest, CancelledWaitersAreNotCalledAndAnUnwantedAddressIsNotFetched) {
    calleeBytes2Void a = bytesCb("a");
    calleeBytes2Void c = bytesCb("c");
    queue().Load("busy1", bytesCb("x"));
    queue().Load("busy2", bytesCb("y"));
    queue().Load("pending", c);
    // Its only waiter is gone, so the address leaves the queue and is never requested, even when
    // slots become free later.
    queue().Cancel("pending", c);
    EXPECT_EQ(queue().pendingCount(), 0u);

    queue().Load("running", a);  // waits behind the two busy ones
    net->last("busy1").succeed("1");
    frame();
    ASSERT_TRUE(queue().IsLoading("running"));
    // The request is already running. Cancelling removes its waiter, so its data reaches nobody,
    // yet the slot is still released once it ends.
    queue().Cancel("running", a);
    net->last("running").succeed("r");
    net->last("busy2").succeed("2");
    frame();
    EXPECT_EQ(got, (std::vector<std::string>{"x:1", "y:2"}));
    EXPECT_EQ(std::count(net->asked.begin(), net->asked.end(), "pending"), 0);
    EXPECT_EQ(queue().activeCount(), 0u);
}

TEST_F(LoadingTest, RetriesOnlyWhenTheDataNeverArrived) {
    // Data with an error text: one attempt, callbacks get none.
    queue().Load("err", bytesCb("e"));
    FakeRequest& r = net->last("err");
    r.succeed("partial");
    // The body stays filled, but the error text makes the queue withhold it: the callback gets no
    // bytes rather than "partial".
    r.err = "500";
    // More frames than one finish needs, so that an unwanted second attempt would have time to
    // show up.
    frame(3);
    EXPECT_EQ(net->byUrl["err"].size(), 1u);

    // A connection that always fails: the first try and three retries, then none and a free slot.
    net->alwaysDrop = {"down"};
    queue().Load("down", bytesCb("d"));
    // Eight frames leave room for all four attempts and the final callback.
    frame(8);
    EXPECT_EQ(net->byUrl["down"].size(), 4u);

    // Two drops, then the data.
    queue().Load("flaky", bytesCb("f"));
    net->last("flaky").dropConnection();
    frame();
    // Each frame replaces the dropped request with a new one, so the newest must be looked up
    // again. Two drops stay within the three retries, and the third attempt delivers the data.
    net->last("flaky").dropConnection();
    frame();
    net->last("flaky").succeed("ok");
    frame();
    EXPECT_EQ(net->byUrl["flaky"].size(), 3u);

    EXPECT_EQ(got, (std::vector<std::string>{"e:", "d:", "f:ok"}));
    EXPECT_EQ(queue().activeCount(), 0u);
}

TEST_F(LoadingTest, WithoutANetworkADownloadFailsAfterItsRetries) {
    LoaderCluster::SetFetcher(nullptr);
    eng::LogCapture log;
    std::vector<std::string> answers;
    AssetFileUtil::DownloadFile("http://cdn/pack", calleeStrBytes2Void([&](const std::string& url, const Bytes& b) {
                                    answers.push_back(url + "|" + std::to_string(b.size()));
                                }));
    // Enough frames for the first try and its retries to fail. The callback must then come exactly
    // once, with the address and zero bytes, so a caller is not left waiting.
    frame(6);
    EXPECT_EQ(answers, (std::vector<std::string>{"http://cdn/pack|0"}));
    EXPECT_TRUE(log.contains("Fail 2 load", eng::LogLevel::Info));
    EXPECT_EQ(queue().activeCount(), 0u);
}

TEST(AssetManagerTest, MissingResourceWarnsOnceAndStillCallsBack) {
    eng::World world;
    world.makeActive();
    world.createObject("GameBoot")->addComponent<Core>();
    fs::path dir = fs::temp_directory_path() / "loading_test_res";
    fs::create_directories(dir / "Langue");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything loads it.
    std::ofstream(dir / "Langue" / "en.txt") << "hello";
    // The resource root is global; it is remembered here and restored at the end.
    std::string savedRoot = eng::Resources::root();
    eng::Resources::setRoot(dir.string());

    eng::LogCapture log;
    int calls = 0;
    TextAssetPtr sync;
    // With false as the last argument the callback runs before the call returns. `sync` starts out
    // null, so only the counter proves that the callback ran.
    AssetManager::LoadResource<TextAsset>("Langue/none", AssetManager::Loaded<TextAsset>([&](TextAssetPtr t) {
                                              ++calls;
                                              sync = t;
                                          }),
                                          false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sync, nullptr);

    std::vector<std::string> async;
    // One callback serves both loads, and the address it receives tells the results apart.
    auto record = AssetManager::LoadedWithUrl<TextAsset>(
        [&](TextAssetPtr t, const std::string& url) { async.push_back(url + "=" + (t ? t->text : "none")); });
    AssetManager::LoadResource<TextAsset>("Langue/en", record, true);
    AssetManager::LoadResource<TextAsset>("Langue/gone", record, true);
    EXPECT_TRUE(async.empty());  // over frames, not at once
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);
    EXPECT_EQ(async, (std::vector<std::string>{"Langue/en=hello", "Langue/gone=none"}));

    int warnings = 0;
    for (const auto& m : log.messages())
        if (m.level == eng::LogLevel::Warning) ++warnings;
    // One for each missing resource; "Langue/en" was found and adds none.
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(log.contains("Failed to load resource   Langue/none", eng::LogLevel::Warning));
    EXPECT_TRUE(log.contains("Failed to load resource   Langue/gone", eng::LogLevel::Warning));

    eng::Resources::setRoot(savedRoot);
    fs::remove_all(dir);
}

TEST(AssetFileUtilTest, LocalFilesTransformAndBundles) {
    fs::path dir = fs::temp_directory_path() / "asset_file_util_test";
    // Removes what an interrupted earlier run may have left, which could make the checks for
    // missing files fail.
    fs::remove_all(dir);
    AssetFileUtil::SetFolders((dir / "ro").string(), (dir / "rw").string());

    // A full path is taken as it stands; a relative one lies in the writable folder.
    AssetFileUtil::Save2Local((dir / "elsewhere" / "a.txt").string(), std::string("full"), true);
    EXPECT_EQ(AssetFileUtil::ReadStrFromLocal((dir / "elsewhere" / "a.txt").string(), true), "full");
    AssetFileUtil::Save2Local("sub/b.bin", B("longer text"));
    // The second text is shorter on purpose: without emptying the file, the read would give
    // "shortr text".
    AssetFileUtil::Save2Local("sub/b.bin", B("short"));  // emptied before writing
    EXPECT_EQ(AssetFileUtil::ReadStrFromLocal("sub/b.bin"), "short");
    // A missing file reads as empty bytes, so a caller cannot tell it from an empty file by the
    // result alone.
    EXPECT_TRUE(AssetFileUtil::ReadRawBytesFromLocal("sub/missing").empty());
    AssetFileUtil::DelLocalFile("sub/b.bin");
    EXPECT_TRUE(AssetFileUtil::ReadRawBytesFromLocal("sub/b.bin").empty());

    // The transform applies only to reads that ask for it.
    AssetFileUtil::Save2Local("t.bin", B("abc"));
    // Reversing the bytes makes it plain whether the transform ran: "abc" reads as "cba" only when
    // the third argument asks for it.
    AssetFileUtil::b2bSer = calleeBytes2Bytes([](const Bytes& b) { return Bytes(b.rbegin(), b.rend()); });
    EXPECT_EQ(AssetFileUtil::ReadStrFromLocal("t.bin", false, true), "cba");
    EXPECT_EQ(AssetFileUtil::ReadStrFromLocal("t.bin", false, false), "abc");
    std::string streamed = "?";
    // Saved by full path because a relative one would land in the writable folder. The transform
    // is already set here, yet the read gives "zyx": saving did not reverse the text as well, or
    // the two would cancel out.
    AssetFileUtil::Save2Local((dir / "ro" / "cfg.txt").string(), std::string("xyz"), true);
    // The callback has run by the time the call returns, so no frame is needed before the check.
    AssetFileUtil::FetchStringInStreamAsync("cfg.txt", calleeStr2Void([&](const std::string& s) { streamed = s; }), true);
    EXPECT_EQ(streamed, "zyx");
    // The transform is static and would otherwise affect later reads that ask for it.
    AssetFileUtil::b2bSer = {};

    // A bundle comes from the app's folder first, else from the writable one.
    AssetFileUtil::Save2Local("ui/pack.ab", B("rw-bytes"));
    AssetBundlePtr bundle;
    auto keep = calleeAB2Void([&](const AssetBundlePtr& b) { bundle = b; });
    // Only the writable folder holds this bundle, so finding it proves the fallback works.
    AssetFileUtil::FetchABFromLocal("ui/pack.ab", keep, true);
    ASSERT_NE(bundle, nullptr);
    // The bundle lists its content under the bare file name, without the "ui/" folder.
    EXPECT_EQ(bundle->files.at("pack.ab"), B("rw-bytes"));
    // `bundle` still holds the previous result, so null afterwards proves the callback was called
    // for the missing file.
    AssetFileUtil::FetchABFromLocal("ui/none.ab", keep, true);
    EXPECT_EQ(bundle, nullptr);

    fs::remove_all(dir);
}

TEST(AssetFileUtilTest, Md5WritesBytesBelowSixteenAsOneDigit) {
    // The leading zero is left out, so the text is not always 32 characters: 31 here, 29 for empty
    // input. Anything compared with these digests must be written the same way.
    EXPECT_EQ(AssetFileUtil::FetchMd5(B("abc")), "90150983cd24fb0d6963f7d28e17f72");   // 90 01 50 ...
    EXPECT_EQ(AssetFileUtil::FetchMd5(B("")), "d41d8cd98f0b24e980998ecf8427e");         // ... 8f 00 b2 04 ...
    EXPECT_EQ(AssetFileUtil::FetchMd5(Bytes(64, 'a')), "14842d480b571495a4a363793f7367");  // padding fills a second block
}

TEST(AssetCipherTest, DecryptsOnlyMarkedData) {
    AssetCipher::InitCipher("martstackkey1234", "iviviviviviviviv", "QEL!");
    // Setting up the cipher also installs the transform that AssetFileUtil applies on request.
    ASSERT_FALSE(AssetFileUtil::b2bSer.empty());
    EXPECT_EQ(AssetCipher::DecryptAsset(B("plain text")), B("plain text"));
    // Two bytes are shorter than the four-byte marker, so they come back unchanged.
    EXPECT_EQ(AssetCipher::DecryptAsset(B("QE")), B("QE"));

    const unsigned char cipher[] = {0xd4, 0x35, 0xdb, 0xfb, 0xac, 0x3c, 0xe6, 0xc0, 0x0f, 0x62, 0xf3,
                                    0x33, 0xb0, 0x32, 0xb3, 0x2a, 0x40, 0x20, 0xde, 0xd6, 0xc3, 0x67,
                                    0xab, 0x5e, 0xc6, 0xb4, 0x1b, 0x7a, 0x52, 0x30, 0x12, 0x4a};
    // The marker goes in front of the cipher text and is not part of the decrypted result.
    Bytes marked = B("QEL!");
    marked.insert(marked.end(), std::begin(cipher), std::end(cipher));
    EXPECT_EQ(AssetCipher::DecryptAsset(marked), B("hello stack mart"));

    eng::LogCapture log;
    marked.pop_back();  // no longer whole blocks
    // Marked data that cannot be decrypted gives no bytes and logs an error; the raw input is not
    // handed back, unlike unmarked data.
    EXPECT_TRUE(AssetCipher::DecryptAsset(marked).empty());
    EXPECT_TRUE(log.contains("could not be decrypted", eng::LogLevel::Error));
    // The cipher setup is static, so it is undone before other tests run.
    AssetCipher::Reset();
}
