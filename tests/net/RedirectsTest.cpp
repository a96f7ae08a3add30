// Redirect chains as the platform's request objects followed them: the cookies an answer sets go
// with the requests after it, the caller's own cookies and credentials stay with the address's
// own site, a redirect changes the method as browsers do, and leads to http and https only.

#include <gtest/gtest.h>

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

class RedirectsTest : public testing::SandboxSuite {};

TEST_F(RedirectsTest, ACookieSetOnTheFirstHopComesBackOnTheLast) {
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        sandbox().clearLog();
        // Shared by both calls of a pass, so a cookie left behind in it by the first call would
        // show up in the second.
        Transfers transfers;
        EXPECT_EQ(routine.fetch(transfers, url("static", "/chain/start"), nullptr).valueOr({}),
                  "chain=1 came back");
        const std::vector<LoggedRequest> requests = sandbox().requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].headerCount("Cookie"), 0);
        // Each later request must carry exactly one Cookie header: a cookie sent again on every
        // hop must not pile up.
        for (const LoggedRequest& later : {requests[1], requests[2]}) {
            EXPECT_EQ(later.headerCount("Cookie"), 1) << later.target;
            EXPECT_EQ(later.header("Cookie"), "chain=1") << later.target;
        }
        // The cookie belonged to that call alone.
        sandbox().clearLog();
        // The end of the chain is asked for directly this time, so nothing in this call has set
        // the cookie.
        EXPECT_NE(routine.fetch(transfers, url("static", "/chain/end"), nullptr).valueOr({}),
                  "chain=1 came back");
        EXPECT_EQ(onlyRequest().headerCount("Cookie"), 0);
    }
}

TEST_F(RedirectsTest, TheCallersCookiesJoinTheChainsInTheirPlaceOnTheirOwnSiteOnly) {
    // This host name lies under the first site's own name, so treating hosts with the same ending
    // as one site would fail the case.
    const std::string elsewhere = url("other.static", "/chain/end");
    struct Case {
        const char* name;
        std::function<Result<std::string>(const std::string& address)> fetch;
    };
    const Case cases[] = {
        {"ComHttpRequest",
         [](const std::string& address) {
             // A fresh Transfers for each call means that nothing carries over from the chain on
             // one site to the chain that leaves it.
             return bodyOf(ComHttpRequest::fetch(Transfers(), address, {.cookies = "own=1"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearLog();
        EXPECT_EQ(c.fetch(url("static", "/chain/start")).valueOr({}), "chain=1 came back");
        std::vector<LoggedRequest> requests = sandbox().requests();
        ASSERT_EQ(requests.size(), 3u);
        // The caller's cookie comes first and the chain's is joined to it in the same header,
        // which stays behind the routine's fixed headers.
        EXPECT_EQ(requests[2].header("Cookie"), "own=1; chain=1");
        EXPECT_EQ(requests[2].headerNames().back(), "Cookie");

        // Another site gets neither the caller's cookies and credentials nor the first site's
        // cookie.
        sandbox().clearLog();
        // The parameter sends the first hop straight to the other site, so there are two requests
        // here instead of three. The first still carries the caller's cookie, as it goes to the
        // address's own site.
        EXPECT_EQ(c.fetch(url("static", "/chain/start?to=" + elsewhere)).valueOr({}), "no cookie");
        requests = sandbox().requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].header("Cookie"), "own=1");
        EXPECT_EQ(requests[1].headerCount("Cookie"), 0);
        EXPECT_EQ(requests[1].headerCount("Authorization"), 0);
    }
}

TEST_F(RedirectsTest, ARedirectChangesTheMethodAsBrowsersDo) {
    struct Case {
        std::string method;
        int code;
        std::string sentMethod, sentBody;
    };
    // 301 and 302 turn a POST into a GET without a body but leave a PUT alone; 303 turns both into
    // a GET; 307 and 308 keep method and body. So "PUT" with 302 arrives as a PUT with "k=v", but
    // with 303 as an empty GET.
    const Case cases[] = {
        {"POST", 301, "GET", ""},     {"POST", 302, "GET", ""},   {"POST", 303, "GET", ""},
        {"POST", 307, "POST", "k=v"}, {"PUT", 308, "PUT", "k=v"}, {"PUT", 302, "PUT", "k=v"},
        {"PUT", 303, "GET", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + std::to_string(c.code));
        sandbox().clearLog();
        const std::string address =
            url("static", "/redirect?code=" + std::to_string(c.code) + "&to=/echo");
        // The echo page returns the body it received, so the result tells what the second request
        // carried. The fallback text must not be empty: an empty body is the right result for the
        // GET cases, and a failed call would pass for one.
        EXPECT_EQ(ComHttpRequest::fetch(Transfers(), address, {.method = c.method, .body = "k=v"})
                      .valueOr({.body = "failed"})
                      .body,
                  c.sentBody);
        const std::vector<LoggedRequest> requests = sandbox().requests();
        // One request for the redirect and one for its goal; the method and body that matter are
        // those of the second.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].method, c.sentMethod);
        EXPECT_EQ(requests[1].body, c.sentBody);
    }
}

TEST_F(RedirectsTest, TenRedirectsAreFollowedToHttpAndHttpsOnly) {
    // Each round wraps the target once more: two rounds give
    // "/redirect?to=/redirect?to=/picture.gif". Every answer takes off the outermost layer, so ten
    // rounds make ten redirects and eleven requests.
    std::string tenHops = "/picture.gif";
    for (int hop = 0; hop < 10; ++hop) {
        tenHops = "/redirect?to=" + tenHops;
    }
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        Transfers transfers;
        EXPECT_EQ(routine.fetch(transfers, url("static", tenHops), nullptr).valueOr({}),
                  sandbox::gifPicture());
        // One more layer makes eleven redirects, just past the limit. The call must fail with a
        // reason that names the redirects, and not hand back the last redirect's answer.
        const Result<std::string> eleven =
            routine.fetch(transfers, url("static", "/redirect?to=" + tenHops), nullptr);
        ASSERT_TRUE(failed(eleven));
        EXPECT_NE(eleven.reason().find("redirects"), std::string::npos) << eleven.reason();
        // The credential download reads file addresses, but no answer may lead it to one.
        EXPECT_TRUE(failed(
            routine.fetch(transfers, url("static", "/redirect?to=file:///etc/hostname"), nullptr)));
    }
}

}  // namespace
}  // namespace tavelund
