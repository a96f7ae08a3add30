// Faults seen by all three download routines: each gives the body of an error page and fails,
// saying why, on every failure, and none of them waits longer than its bound or its cancellation.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>

#include "DownloadRoutines.h"
#include "sandbox/Pictures.h"
#include "support/SandboxSuite.h"
#include "support/ShortLimits.h"
#include "support/WaitFor.h"

namespace tavelund {
namespace {

using Clock = std::chrono::steady_clock;
using testing::bodyOf;
using testing::failed;
using testing::kRoutines;
using testing::Routine;

// Threads and open descriptors of this process (Linux).
std::pair<std::size_t, std::size_t> threadsAndHandles() {
    auto count = [](const char* folder) {
        const std::filesystem::directory_iterator entries(folder);
        return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
    };
    return {count("/proc/self/task"), count("/proc/self/fd")};
}

class TransferFaultsTest : public testing::SandboxSuite {
protected:
    Transfers transfers;
};

TEST_F(TransferFaultsTest, AnErrorPageIsItsBodyToThePageRoutinesAndNoPicture) {
    for (const Routine& routine : kRoutines) {
        const Result<std::string> page =
            routine.fetch(transfers, url("any", "/fault/404"), nullptr);
        if (routine.name == std::string_view("fetchBytes")) {
            EXPECT_EQ(page.reason(), "HTTP 404");
        } else {
            EXPECT_EQ(page.valueOr({}), "<html><body><h1>404 Not Found</h1></body></html>")
                << routine.name;
        }
    }
}

TEST_F(TransferFaultsTest, FailuresSayWhy) {
    const std::string port = std::to_string(sandbox().port());
    const std::string addresses[] = {
        url("any", "/fault/reset"),
        // Half the announced body, then a reset: nothing of it comes back.
        url("any", "/fault/cut"),
        // An https server whose certificate no authority the transfers trust has signed.
        "https://static.localhost:" + port + "/index.html",
        // Nothing listens on port 1.
        "http://static.localhost:1/index.html",
    };
    for (const Routine& routine : kRoutines) {
        for (const std::string& address : addresses) {
            const auto start = Clock::now();
            EXPECT_TRUE(failed(routine.fetch(transfers, address, nullptr)))
                << routine.name << " " << address;
            EXPECT_LT(testing::secondsSince(start), 10.0) << routine.name << " " << address;
        }
    }
}

TEST_F(TransferFaultsTest, AServerThatNeverAnswersIsLeftAfterTheTimeOut) {
    const std::function<Result<std::string>()> calls[] = {
        [] {
            const Transfers oneSecond(testing::shortLimits());
            return bodyOf(HttpEngine::fetch(oneSecond, url("any", "/fault/hang")));
        },
        [this] {
            return bodyOf(
                ComHttpRequest::fetch(transfers, url("any", "/fault/hang"), {.timeoutSeconds = 1}));
        },
    };
    for (const auto& call : calls) {
        const auto start = Clock::now();
        EXPECT_TRUE(failed(call()));
        EXPECT_GE(testing::secondsSince(start), 0.9);
        EXPECT_LT(testing::secondsSince(start), 10.0);
    }
}

TEST_F(TransferFaultsTest, ACancelledCallReturnsAtOnceAndLeavesNothingBehind) {
    const auto before = threadsAndHandles();
    {
        // Transfers of the case's own: the connections they keep go with them.
        Transfers own;
        for (const Routine& routine : kRoutines) {
            SCOPED_TRACE(routine.name);
            sandbox().clearLog();
            CancelToken token;
            auto call = std::async(std::launch::async, [&] {
                return routine.fetch(own, url("any", "/fault/hang"), &token);
            });
            ASSERT_TRUE(testing::waitFor([] { return !sandbox().requests().empty(); }));
            const auto start = Clock::now();
            token.cancel();
            EXPECT_EQ(call.get().reason(), "stopped");
            EXPECT_LT(testing::secondsSince(start), 3.0);
            // The hung connection is closed, not kept for the next call.
            EXPECT_EQ(routine.fetch(own, url("any", "/fault/delay?ms=1"), nullptr).valueOr({}),
                      "delayed");
            const std::vector<testing::LoggedRequest> requests = sandbox().requests();
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_NE(requests[0].connection, requests[1].connection);
        }
        // A token cancelled beforehand sends nothing at all.
        sandbox().clearLog();
        CancelToken cancelled;
        cancelled.cancel();
        for (const Routine& routine : kRoutines) {
            EXPECT_EQ(routine.fetch(own, url("static", "/index.html"), &cancelled).reason(),
                      "stopped")
                << routine.name;
        }
        EXPECT_TRUE(sandbox().requests().empty());
    }
    EXPECT_TRUE(testing::waitFor([&before] { return threadsAndHandles() == before; }));
}

TEST_F(TransferFaultsTest, ABodyOverTheCapIsAFailedDownload) {
    const std::string_view jpeg = sandbox::jpegPicture();
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        const auto withCap = [](std::size_t bytes) {
            TransferLimits limits;
            limits.bodyCap = bytes;
            return limits;
        };
        Transfers small(withCap(256 * 1024));
        EXPECT_TRUE(failed(routine.fetch(small, url("any", "/fault/endless"), nullptr)));
        // The endless connection is closed, not kept for the next call.
        EXPECT_EQ(routine.fetch(small, url("any", "/fault/delay?ms=1"), nullptr).valueOr({}),
                  "delayed");
        Transfers exact(withCap(jpeg.size()));
        EXPECT_EQ(routine.fetch(exact, url("static", "/picture.jpg"), nullptr).valueOr({}), jpeg);
        Transfers under(withCap(jpeg.size() - 1));
        const Result<std::string> cut =
            routine.fetch(under, url("static", "/picture.jpg"), nullptr);
        EXPECT_TRUE(failed(cut));
        EXPECT_EQ(cut.reason(),
                  "the answer is larger than " + std::to_string(jpeg.size() - 1) + " bytes");
    }
}

TEST_F(TransferFaultsTest, AHeaderBlockOverTheCapIsAFailedDownload) {
    // Time-outs at their defaults: an uncapped endless head would run for a minute and a half.
    TransferLimits limits;
    limits.headerCap = 32 * 1024;
    const std::string over = "the answer's header block is larger than 32768 bytes";
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        Transfers transfers(limits);
        EXPECT_EQ(
            routine.fetch(transfers, url("any", "/fault/long-head?kb=16"), nullptr).valueOr({}),
            "long head");
        EXPECT_EQ(routine.fetch(transfers, url("any", "/fault/long-head?kb=40"), nullptr).reason(),
                  over);
        const auto start = Clock::now();
        EXPECT_EQ(routine.fetch(transfers, url("any", "/fault/endless-head"), nullptr).reason(),
                  over);
        EXPECT_LT(testing::secondsSince(start), 10.0);
    }
}

}  // namespace
}  // namespace tavelund
