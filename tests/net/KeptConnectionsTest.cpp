// Connections kept between the calls of one Transfers: GETs share them, a POST never goes out on
// one (so it is never sent twice), a GET whose kept connection the server closed is sent again on
// a fresh one, and https is verified against the CA file of the Transfers and nothing else.

#include <gtest/gtest.h>

#include <thread>

#include "DownloadRoutines.h"
#include "sandbox/Pictures.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

using testing::bodyOf;
using testing::failed;
using testing::kRoutines;
using testing::LoggedRequest;
using testing::Routine;

std::vector<unsigned long> connectionsOf(const std::vector<LoggedRequest>& requests) {
    std::vector<unsigned long> connections;
    for (const LoggedRequest& request : requests) {
        connections.push_back(request.connection);
    }
    return connections;
}

class KeptConnectionsTest : public testing::SandboxSuite {};

TEST_F(KeptConnectionsTest, GetsThroughOneTransfersShareAConnectionAndOtherTransfersDoNot) {
    Transfers transfers;
    for (const Routine& routine : kRoutines) {
        EXPECT_EQ(routine.fetch(transfers, url("static", "/picture.jpg"), nullptr).valueOr({}),
                  sandbox::jpegPicture())
            << routine.name;
    }
    Transfers others;
    EXPECT_TRUE(fetchBytes(others, url("static", "/picture.jpg")));
    const std::vector<unsigned long> connections = connectionsOf(sandbox().requests());
    ASSERT_EQ(connections.size(), 4u);
    EXPECT_EQ(connections[1], connections[0]);
    EXPECT_EQ(connections[2], connections[0]);
    EXPECT_NE(connections[3], connections[0]);
}

TEST_F(KeptConnectionsTest, APostIsNeverSentTwice) {
    // The server closes the connection without answering; on a kept connection libcurl would
    // take that for a connection closed while idle and send the request again.
    Transfers transfers;
    ASSERT_TRUE(HttpEngine::fetch(transfers, url("any", "/fault/delay?ms=1")));
    EXPECT_TRUE(failed(bodyOf(ComHttpRequest::fetch(transfers, url("any", "/fault/close"),
                                                    {.method = "POST", .body = "order=1"}))));
    const std::vector<LoggedRequest> requests = sandbox().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "order=1");
    EXPECT_NE(requests[1].connection, requests[0].connection);
}

TEST_F(KeptConnectionsTest, AGetOnAKeptConnectionTheServerClosedIsSentOnceMoreOnAFreshOne) {
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        sandbox().clearLog();
        Transfers transfers;
        // The first call opens a connection and is answered; the second goes out on it, which
        // the server closes unanswered, and once more on a fresh one, which answers.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(
                routine.fetch(transfers, url("any", "/fault/close-kept"), nullptr).valueOr({}),
                "answered");
        }
        std::vector<unsigned long> connections = connectionsOf(sandbox().requests());
        ASSERT_EQ(connections.size(), 3u);
        EXPECT_EQ(connections[1], connections[0]);
        EXPECT_NE(connections[2], connections[1]);
        // Once more at most: a server that closes the fresh connection too fails the call.
        sandbox().clearLog();
        EXPECT_TRUE(failed(routine.fetch(transfers, url("any", "/fault/close"), nullptr)));
        connections = connectionsOf(sandbox().requests());
        ASSERT_EQ(connections.size(), 2u);
        EXPECT_NE(connections[1], connections[0]);
    }
}

TEST(KeptConnectionsIdleTest, AConnectionTheServerClosedWhileIdleIsReplaced) {
    testing::SandboxProcess sandbox({"--idle-close-ms", "200"});
    Transfers transfers;
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        sandbox.clearLog();
        EXPECT_TRUE(routine.fetch(transfers, sandbox.url("static", "/picture.gif"), nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_EQ(
            routine.fetch(transfers, sandbox.url("static", "/picture.gif"), nullptr).valueOr({}),
            sandbox::gifPicture());
        const std::vector<unsigned long> connections = connectionsOf(sandbox.requests());
        ASSERT_EQ(connections.size(), 2u);
        EXPECT_NE(connections[1], connections[0]);
    }
}

TEST_F(KeptConnectionsTest, HttpsWorksWithTheSandboxsAuthorityAsTheCaFile) {
    Transfers transfers({.caFile = sandbox().caFile()});
    for (const Routine& routine : kRoutines) {
        EXPECT_EQ(routine.fetch(transfers, sandbox().httpsUrl("static", "/picture.png"), nullptr)
                      .valueOr({}),
                  sandbox::pngPicture())
            << routine.name;
    }
    // Over one kept TLS connection.
    const std::vector<unsigned long> connections = connectionsOf(sandbox().requests());
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_EQ(connections[1], connections[0]);
    EXPECT_EQ(connections[2], connections[0]);
}

TEST_F(KeptConnectionsTest, HttpsFailsClearlyAgainstACertificateNoTrustedAuthoritySigned) {
    const testing::SandboxProcess stranger;
    const std::filesystem::path caFiles[] = {
        {},                 // the system's authorities
        stranger.caFile(),  // another sandbox's authority
        "/no/such/ca.pem",  // none at all
    };
    for (const std::filesystem::path& caFile : caFiles) {
        Transfers transfers({.caFile = caFile});
        for (const Routine& routine : kRoutines) {
            SCOPED_TRACE(std::string(routine.name) + " " + caFile.string());
            const Result<std::string> answer =
                routine.fetch(transfers, sandbox().httpsUrl("static", "/picture.png"), nullptr);
            ASSERT_TRUE(failed(answer));
            EXPECT_NE(answer.reason().find("certificate"), std::string::npos) << answer.reason();
        }
    }
    // Refused before any request was sent.
    EXPECT_TRUE(sandbox().requests().empty());
}

}  // namespace
}  // namespace tavelund
