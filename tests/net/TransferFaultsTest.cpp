// Faults seen by all three download routines: each gives the body of an error page and empty
// bytes on every failure, and none of them waits longer than its bound or its cancellation.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>

#include "net/ComHttpRequest.h"
#include "net/FetchBytes.h"
#include "net/HttpEngine.h"
#include "net/ResponseBodyCap.h"
#include "sandbox/Pictures.h"
#include "support/SandboxSuite.h"
#include "support/WaitFor.h"

namespace tavelund {
namespace {

using Clock = std::chrono::steady_clock;
using Fetch = std::function<std::string(const std::string& address, const CancelToken* cancel)>;

struct Routine {
    const char* name;
    Fetch fetch;
};

// Time-outs are left at their defaults (90, 15 and 30 seconds): a test that needs a short one
// sets it itself.
const Routine kRoutines[] = {
    {"HttpEngine",
     [](const std::string& address, const CancelToken* cancel) {
         return HttpEngine::fetch(address, {}, cancel);
     }},
    {"ComHttpRequest",
     [](const std::string& address, const CancelToken* cancel) {
         return ComHttpRequest::fetch(address, {}, cancel);
     }},
    {"fetchBytes", [](const std::string& address,
                      const CancelToken* cancel) { return fetchBytes(address, cancel); }},
};

class BodyCapGuard {
public:
    explicit BodyCapGuard(std::size_t bytes) : saved_(responseBodyCap()) {
        setResponseBodyCap(bytes);
    }
    ~BodyCapGuard() { setResponseBodyCap(saved_); }

private:
    std::size_t saved_;
};

// Threads and open descriptors of this process (Linux).
std::pair<std::size_t, std::size_t> threadsAndHandles() {
    auto count = [](const char* folder) {
        const std::filesystem::directory_iterator entries(folder);
        return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
    };
    return {count("/proc/self/task"), count("/proc/self/fd")};
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class TransferFaultsTest : public testing::SandboxSuite {};

TEST_F(TransferFaultsTest, AnErrorPageComesBackAsItsBody) {
    for (const Routine& routine : kRoutines) {
        EXPECT_EQ(routine.fetch(url("any", "/fault/404"), nullptr),
                  "<html><body><h1>404 Not Found</h1></body></html>")
            << routine.name;
    }
}

TEST_F(TransferFaultsTest, FailuresGiveEmptyBytes) {
    const std::string port = std::to_string(sandbox().port());
    const std::string addresses[] = {
        url("any", "/fault/reset"),
        // Half the announced body, then a reset: nothing of it comes back.
        url("any", "/fault/cut"),
        // A plain HTTP server where TLS is expected.
        "https://static.localhost:" + port + "/index.html",
        // Nothing listens on port 1.
        "http://static.localhost:1/index.html",
    };
    for (const Routine& routine : kRoutines) {
        for (const std::string& address : addresses) {
            const auto start = Clock::now();
            EXPECT_EQ(routine.fetch(address, nullptr), "") << routine.name << " " << address;
            EXPECT_LT(secondsSince(start), 10.0) << routine.name << " " << address;
        }
    }
}

TEST_F(TransferFaultsTest, AServerThatNeverAnswersIsLeftAfterTheTimeOut) {
    const std::function<std::string()> calls[] = {
        [] { return HttpEngine::fetch(url("any", "/fault/hang"), {.timeoutSeconds = 1}); },
        [] { return ComHttpRequest::fetch(url("any", "/fault/hang"), {.timeoutSeconds = 1}); },
    };
    for (const auto& call : calls) {
        const auto start = Clock::now();
        EXPECT_EQ(call(), "");
        EXPECT_GE(secondsSince(start), 0.9);
        EXPECT_LT(secondsSince(start), 10.0);
    }
}

TEST_F(TransferFaultsTest, ACancelledCallReturnsAtOnceAndLeavesNothingBehind) {
    const auto before = threadsAndHandles();
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        sandbox().clearLog();
        CancelToken token;
        auto call = std::async(std::launch::async,
                               [&] { return routine.fetch(url("any", "/fault/hang"), &token); });
        ASSERT_TRUE(testing::waitFor([] { return !sandbox().requests().empty(); }));
        const auto start = Clock::now();
        token.cancel();
        EXPECT_EQ(call.get(), "");
        EXPECT_LT(secondsSince(start), 3.0);
    }
    // A token cancelled beforehand sends nothing at all.
    sandbox().clearLog();
    CancelToken cancelled;
    cancelled.cancel();
    for (const Routine& routine : kRoutines) {
        EXPECT_EQ(routine.fetch(url("static", "/index.html"), &cancelled), "") << routine.name;
    }
    EXPECT_TRUE(sandbox().requests().empty());
    EXPECT_TRUE(testing::waitFor([&before] { return threadsAndHandles() == before; }));
}

TEST_F(TransferFaultsTest, ABodyOverTheCapIsAFailedDownload) {
    const std::string_view jpeg = sandbox::jpegPicture();
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        {
            BodyCapGuard cap(256 * 1024);
            EXPECT_EQ(routine.fetch(url("any", "/fault/endless"), nullptr), "");
        }
        {
            BodyCapGuard cap(jpeg.size());
            EXPECT_EQ(routine.fetch(url("static", "/picture.jpg"), nullptr), jpeg);
        }
        BodyCapGuard cap(jpeg.size() - 1);
        EXPECT_EQ(routine.fetch(url("static", "/picture.jpg"), nullptr), "");
    }
}

}  // namespace
}  // namespace tavelund
