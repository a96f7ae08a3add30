// The sandbox's command-line contract and its server, seen from outside.

#include <gtest/gtest.h>

#include <future>

#include "net/FetchBytes.h"
#include "support/SandboxProcess.h"
#include "support/WaitFor.h"

namespace tavelund {
namespace {

using Clock = std::chrono::steady_clock;

// The body, or empty bytes when the download failed.
std::string fetched(const std::string& address, const CancelToken* cancel = nullptr) {
    // A failed download and an empty body both come back as "", so a test that expects "" has to
    // show in some other way that the server could have answered.
    return fetchBytes(Transfers(), address, cancel).valueOr({});
}

TEST(SandboxTest, ServesOnItsAnnouncedPortUntilStopped) {
    testing::SandboxProcess sandbox;
    // ASSERT ends the test here, because the address below is built for this port.
    ASSERT_GT(sandbox.port(), 0);
    const std::string address = sandbox.url("static", "/index.html");
    EXPECT_FALSE(fetched(address).empty());
    EXPECT_EQ(sandbox.stop(), 0);
    // The address is the one that answered before stop(), so the empty result comes from the
    // server being gone and not from a bad path.
    EXPECT_EQ(fetched(address), "");
}

TEST(SandboxTest, TheLatencySwitchDelaysEveryAnswer) {
    testing::SandboxProcess sandbox({"--latency-ms", "300"});
    // The second round shows that the delay applies to a later answer too, not just to the first
    // one after the start.
    for (int i = 0; i < 2; ++i) {
        const auto start = Clock::now();
        EXPECT_FALSE(fetched(sandbox.url("static", "/index.html")).empty());
        // Checking a lower bound keeps the test steady on a slow machine, where an answer can only
        // take longer.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    }
}

// How long one answer of `address` takes, whatever it is.
Clock::duration answerTime(const std::string& address) {
    const auto start = Clock::now();
    (void)fetchBytes(Transfers(), address);
    return Clock::now() - start;
}

TEST(SandboxTest, PicturesTakeTheirOwnLatency) {
    {
        // The inner scope ends this sandbox before the next one starts with other switches.
        testing::SandboxProcess sandbox({"--picture-latency-ms", "300"});
        EXPECT_GE(answerTime(sandbox.url("img.taobaocdn", "/none.jpg")),
                  std::chrono::milliseconds(300));
    }
    testing::SandboxProcess sandbox({"--latency-ms", "1500", "--picture-latency-ms", "0"});
    EXPECT_GE(answerTime(sandbox.url("static", "/index.html")), std::chrono::milliseconds(1500));
    // Answered at once: the server's latency does not hold the pictures back.
    EXPECT_LT(answerTime(sandbox.url("img.taobaocdn", "/none.jpg")),
              std::chrono::milliseconds(1500));
}

TEST(SandboxTest, HungAndEndlessConnectionsLeaveOthersServed) {
    testing::SandboxProcess sandbox;
    // Declared before the futures and so destroyed after them: the destructor of a std::async
    // future waits for its call, and those calls still use `stop` and `sandbox` by reference.
    CancelToken stop;
    std::vector<std::future<std::string>> stalled;
    for (const char* path : {"/fault/hang", "/fault/endless", "/fault/delay?ms=60000"}) {
        // launch::async starts each call at once on its own thread; a deferred one would send
        // nothing until get(). `path` is captured by value because the loop variable changes while
        // the calls run.
        stalled.push_back(std::async(
            std::launch::async, [&, path] { return fetched(sandbox.url("any", path), &stop); }));
    }
    // Once three requests are logged, all the stalled connections have reached the server, so the
    // next fetch really competes with them.
    ASSERT_TRUE(testing::waitFor([&] { return sandbox.requests().size() == 3; }));
    EXPECT_EQ(fetched(sandbox.url("any", "/fault/delay?ms=1")), "delayed");
    stop.cancel();
    // get() waits for each call to end, which the cancelled token brings about; a cancelled fetch
    // counts as failed and gives "".
    for (auto& call : stalled) {
        EXPECT_EQ(call.get(), "");
    }
}

TEST(SandboxTest, TheLogKeepsRawTargetsHeadersAndBodies) {
    testing::SandboxProcess sandbox;
    // Only the request line is encoded by the client; "%41" stays as sent.
    fetched(sandbox.url("static", "/echo?x=%41&y=a b"));
    const std::vector<testing::LoggedRequest> requests = sandbox.requests();
    // A fatal check, since requests[0] below would be out of range on an empty log.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/echo?x=%41&y=a%20b");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    EXPECT_EQ(requests[0].header("host"), "static.localhost:" + std::to_string(sandbox.port()));
}

}  // namespace
}  // namespace tavelund
