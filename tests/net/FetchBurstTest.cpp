// Downloads of a burst: side by side on the calling thread over kept connections, each answer its
// own whatever the others do, a stop ending them all at once, and what is left running when the
// burst goes closed rather than kept half-read.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "net/FetchBytes.h"
#include "sandbox/Pictures.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

using Clock = std::chrono::steady_clock;

class FetchBurstTest : public testing::SandboxSuite {
protected:
    // Takes the half-open range [from, to) of the log in order of arrival. The set folds repeats,
    // so its size is the number of distinct connections; a log that is too short gives a smaller
    // set instead of a read past its end.
    std::set<unsigned long> connectionsOfRequests(std::size_t from, std::size_t to) {
        const std::vector<testing::LoggedRequest> requests = sandbox().requests();
        std::set<unsigned long> connections;
        for (std::size_t i = from; i < to && i < requests.size(); ++i) {
            connections.insert(requests[i].connection);
        }
        return connections;
    }

    // Outlives the bursts made inside a test, which is what lets a later burst or fetchBytes find
    // the connections an earlier one kept. Each test gets a new fixture and so starts with none.
    Transfers transfers;
};

TEST_F(FetchBurstTest, DownloadsGoSideBySideAndKeepTheirConnections) {
    // The log is not cleared between the bursts: requests 0 to 3 belong to the first, 4 to 7 to
    // the second.
    for (int burst = 0; burst < 2; ++burst) {
        SCOPED_TRACE(burst);
        FetchBurst downloads(transfers, nullptr);
        const auto start = Clock::now();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(downloads.begin(url("any", "/fault/delay?ms=400")), std::size_t(i));
        }
        // Answers are collected in the order 3, 2, 1, 0, the reverse of their start, since end may
        // be called in any order. The test and decrement in one step suit an unsigned index, for
        // which "i >= 0" would always hold.
        for (std::size_t i = 4; i-- > 0;) {
            EXPECT_EQ(downloads.end(i).valueOr({}), "delayed");
        }
        // One after another would take 1.6 s.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1200));
    }
    const std::set<unsigned long> first = connectionsOfRequests(0, 4);
    EXPECT_EQ(first.size(), 4u);
    // Sets are compared, not sequences: which download gets which kept connection does not matter,
    // only that no fifth one was opened.
    EXPECT_EQ(connectionsOfRequests(4, 8), first);
}

TEST_F(FetchBurstTest, EachDownloadHasItsOwnAnswer) {
    FetchBurst downloads(transfers, nullptr);
    downloads.begin(url("static", "/redirect?to=/picture.png"));
    downloads.begin(url("static", "/fault/404"));
    downloads.begin(url("static", "/picture.jpg"));
    downloads.begin(url("static", "/fault/reset"));
    EXPECT_EQ(downloads.end(2).valueOr({}), sandbox::jpegPicture());
    EXPECT_EQ(downloads.end(0).valueOr({}), sandbox::pngPicture());
    EXPECT_EQ(downloads.end(1).reason(), "HTTP 404");
    EXPECT_FALSE(downloads.end(3));
}

TEST_F(FetchBurstTest, AStopEndsEveryDownloadAtOnce) {
    CancelToken cancel;
    // The burst holds a pointer to the token, so the token is declared first and destroyed last.
    FetchBurst downloads(transfers, &cancel);
    for (int i = 0; i < 3; ++i) {
        downloads.begin(url("any", "/fault/stall"));
    }
    // The delay gives the call to end below time to be waiting already when the stop comes. A
    // jthread joins when destroyed, and being declared last it does so while the token still
    // exists.
    std::jthread stopper([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.cancel();
    });
    EXPECT_EQ(downloads.end(1).reason(), "stopped");
    const auto stopped = Clock::now();
    // The stop has ended these two as well, so collecting them must take next to no time.
    EXPECT_EQ(downloads.end(0).reason(), "stopped");
    EXPECT_EQ(downloads.end(2).reason(), "stopped");
    EXPECT_LT(Clock::now() - stopped, std::chrono::milliseconds(100));
}

TEST_F(FetchBurstTest, ADownloadLeftRunningIsClosedNotKept) {
    {
        // The inner scope destroys the burst while download 0 still waits out its two seconds;
        // only download 1 is collected.
        FetchBurst downloads(transfers, nullptr);
        downloads.begin(url("static", "/fault/delay?ms=2000"));
        downloads.begin(url("static", "/picture.jpg"));
        ASSERT_TRUE(downloads.end(1));
    }
    ASSERT_TRUE(fetchBytes(transfers, url("static", "/picture.jpg")));
    const std::vector<testing::LoggedRequest> requests = sandbox().requests();
    ASSERT_EQ(requests.size(), 3u);
    // The two downloads run side by side and may be logged in either order, so the abandoned one
    // is found by its target. Had its connection been kept, the late answer could have been read
    // as the reply to the third request.
    const unsigned long left =
        requests[0].target.starts_with("/fault") ? requests[0].connection : requests[1].connection;
    EXPECT_NE(requests[2].connection, left);
}

}  // namespace
}  // namespace tavelund
