/*
 * Checks the browser-like request HttpEngine::fetch sends and the answer it gives back. Addresses
 * go in as a user might type them, and the sandbox's log shows the target, Host and Referer that
 * came out. After redirects only the last response counts, and an HTTP error status is still a
 * successful call. All calls of a test go through the fixture's one Transfers, also when several
 * threads fetch at the same time.
 */
#include "net/HttpEngine.h"

#include <gtest/gtest.h>

#include <thread>

#include "sandbox/Pictures.h"
#include "support/Gbk.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

using testing::gbk;
using Names = std::vector<std::string>;

const std::string kAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

class HttpEngineTest : public testing::SandboxSuite {
protected:
    // Gives, for "static" and port 8080, "static.localhost:8080". The port is read from the
    // running sandbox, so no test may write it down as a constant.
    std::string hostHeader(std::string_view host) const {
        return std::string(host) + ".localhost:" + std::to_string(sandbox().port());
    }

    // The body, or empty bytes when the call failed.
    std::string fetch(std::string_view address) {
        return HttpEngine::fetch(transfers, address).valueOr({}).body;
    }

    Transfers transfers;
};

TEST_F(HttpEngineTest, PlainCallSendsTheBrowserRequestInOrder) {
    const std::string address = url("static", "/index.html");
    EXPECT_NE(fetch(address).find(gbk("宝贝")), std::string::npos);

    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.method + " " + request.target + " " + request.version,
              "GET /index.html HTTP/1.1");
    // This routine sends "Referer", while ComHttpRequest's tests expect "Referrer"; names are
    // compared as sent, so the two lists cannot be merged.
    EXPECT_EQ(request.headerNames(),
              (Names{"Host", "User-Agent", "Accept", "Referer", "Accept-Language"}));
    EXPECT_EQ(request.header("Host"), hostHeader("static"));
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    EXPECT_EQ(request.header("Accept"), kAccept);
    EXPECT_EQ(request.header("Referer"), address);
    EXPECT_EQ(request.header("Accept-Language"), "zh-cn");
}

TEST_F(HttpEngineTest, TheHostIsLowerCasedAndPathAndQueryGoAsGiven) {
    const std::string port = std::to_string(sandbox().port());
    struct Case {
        std::string address, target;
    };
    // In turn: the host is lower-cased but %41 is not decoded; a missing scheme is read as http; a
    // missing path becomes "/"; "/a/../echo" is not shortened to "/echo"; and in the last one the
    // space and the GBK bytes are percent-encoded, so 名 becomes %C3%FB, while "#top" is not sent.
    const Case cases[] = {
        {"http://STATIC.LocalHost:" + port + "/echo?a=1&b=%41", "/echo?a=1&b=%41"},
        {"static.localhost:" + port + "/index.html", "/index.html"},
        {"http://static.localhost:" + port, "/"},
        {"HTTP://Static.localhost:" + port + "/a/../echo", "/a/../echo"},
        {gbk("http://static.localhost:") + port + gbk("/echo?q=a b&名=宝贝&x=%41#top"),
         "/echo?q=a%20b&%C3%FB=%B1%A6%B1%B4&x=%41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        sandbox().clearLog();
        fetch(c.address);
        const testing::LoggedRequest request = onlyRequest();
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.header("Host"), hostHeader("static"));
        // The Referer repeats the address exactly as passed in, with its upper-case letters, raw
        // GBK bytes and fragment, even where the target was encoded.
        EXPECT_EQ(request.header("Referer"), c.address);
    }
}

TEST_F(HttpEngineTest, TheAnswerIsTheLastResponsesStatusHeadersAndBodyWhateverItsStatus) {
    const Result<HttpAnswer> redirected =
        HttpEngine::fetch(transfers, url("static", "/redirect?to=/picture.gif"));
    ASSERT_TRUE(redirected) << redirected.reason();
    EXPECT_EQ(redirected->status, 200);
    EXPECT_TRUE(redirected->headers.starts_with("HTTP/1.1 200 OK\r\n")) << redirected->headers;
    // A Location header here would mean that the redirect's own head had been left in front of the
    // last one.
    EXPECT_EQ(redirected->headers.find("Location"), std::string::npos);
    EXPECT_EQ(redirected->body, sandbox::gifPicture());

    // An error page is an answer too: its status tells it apart.
    const Result<HttpAnswer> missing = HttpEngine::fetch(transfers, url("any", "/fault/404"));
    // For the same address fetchBytes fails with "HTTP 404"; callers of this routine have to look
    // at the status themselves.
    ASSERT_TRUE(missing) << missing.reason();
    EXPECT_EQ(missing->status, 404);
    EXPECT_TRUE(missing->headers.starts_with("HTTP/1.1 404")) << missing->headers;
    EXPECT_FALSE(missing->body.empty());
}

TEST_F(HttpEngineTest, ConcurrentCallsKeepTheirAnswersApart) {
    const std::string_view pictures[] = {sandbox::jpegPicture(), sandbox::pngPicture(),
                                         sandbox::gifPicture()};
    const char* paths[] = {"/picture.jpg", "/picture.png", "/picture.gif"};
    // Sized before the threads start, so the vector never reallocates and each thread writes only
    // its own element, without a lock. The elements are read only after all threads have been
    // joined.
    std::vector<std::string> bodies(9);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The index is captured by value because the loop changes it while threads run. With i %
        // 3, three threads ask for each picture, so a mixed-up answer shows as the wrong picture.
        threads.emplace_back([&, i] { bodies[i] = fetch(url("static", paths[i % 3])); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i], pictures[i % 3]) << i;
    }
}

}  // namespace
}  // namespace tavelund
