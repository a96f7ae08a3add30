/*
 * Checks that fetchBytes returns a body byte for byte, and that anything short of a complete,
 * non-empty, successful answer becomes a failure with a reason. Requests are read back from the
 * sandbox's log to see how the address was encoded and which redirects were followed. The time-out
 * case builds its own Transfers, because the limits are given at construction.
 */
#include "net/FetchBytes.h"

#include <gtest/gtest.h>

#include "sandbox/Pictures.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

class FetchBytesTest : public testing::SandboxSuite {
protected:
    const Transfers transfers;
};

TEST_F(FetchBytesTest, PicturesComeBackUnchangedFromAPlainRequest) {
    const std::pair<const char*, std::string_view> pictures[] = {
        {"/picture.jpg", sandbox::jpegPicture()},
        {"/picture.png", sandbox::pngPicture()},
        {"/picture.gif", sandbox::gifPicture()},
    };
    for (const auto& [path, bytes] : pictures) {
        SCOPED_TRACE(path);
        sandbox().clearLog();
        EXPECT_EQ(fetchBytes(transfers, url("static", path)).valueOr({}), bytes);
        const testing::LoggedRequest request = onlyRequest();
        EXPECT_EQ(request.method + " " + request.target, std::string("GET ") + path);
        EXPECT_EQ(request.headerNames(), std::vector<std::string>{"Host"});
    }
}

TEST_F(FetchBytesTest, TheAddressIsEncodedAndRedirectsAreFollowed) {
    // The parameter n is there only to be encoded: its space becomes %20, while %41 stays as it is
    // and does not turn into %2541.
    EXPECT_EQ(
        fetchBytes(transfers, url("static", "/redirect?to=/picture.png&n=a b%41")).valueOr({}),
        sandbox::pngPicture());
    const std::vector<testing::LoggedRequest> requests = sandbox().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/redirect?to=/picture.png&n=a%20b%41");
    EXPECT_EQ(requests[1].target, "/picture.png");
}

TEST_F(FetchBytesTest, WhatIsNoPictureIsAFailure) {
    const std::pair<const char*, const char*> cases[] = {
        {"/fault/404", "HTTP 404"},
        {"/fault/500", "HTTP 500"},
        {"/fault/empty", "the answer is empty"},
    };
    for (const auto& [path, reason] : cases) {
        // The reasons are compared in full, so changing their wording breaks this case.
        EXPECT_EQ(fetchBytes(transfers, url("any", path)).reason(), reason) << path;
    }
    // Cut short: the head promised more than came before the connection broke.
    EXPECT_FALSE(fetchBytes(transfers, url("any", "/fault/cut")));
}

TEST_F(FetchBytesTest, ASlowLineFinishesAndAStalledOneFails) {
    TransferLimits limits;
    // The limit is on silence, not on the whole download: the slow picture takes longer than two
    // seconds and still arrives, because each pause is only 300 ms.
    limits.pictureStall = std::chrono::seconds(2);
    const Transfers quick(limits);
    // 16 bytes every 300 ms: about three seconds for the picture, never two seconds without a
    // byte, even on a busy machine.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetchBytes(quick, url("any", "/fault/slow?bytes=16&ms=300")).valueOr({}),
              sandbox::jpegPicture());
    // Shows that the bytes really trickled in; 1.5 s is five of the pauses, well under the
    // expected three seconds.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));

    const Result<std::string> stalled = fetchBytes(quick, url("any", "/fault/stall"));
    EXPECT_FALSE(stalled);
    EXPECT_FALSE(stalled.reason().empty());
}

}  // namespace
}  // namespace tavelund
