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
    std::string hostHeader(std::string_view host) const {
        return std::string(host) + ".localhost:" + std::to_string(sandbox().port());
    }

    // The body, or empty bytes when the call failed.
    std::string fetch(std::string_view address, const HttpEngineOptions& options = {}) {
        return HttpEngine::fetch(transfers, address, options).valueOr({}).body;
    }

    Transfers transfers;
};

TEST_F(HttpEngineTest, PlainCallSendsTheBrowserRequestInOrder) {
    const std::string address = url("static", "/index.html");
    EXPECT_NE(fetch(address).find(gbk("宝贝")), std::string::npos);

    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.method + " " + request.target + " " + request.version,
              "GET /index.html HTTP/1.1");
    EXPECT_EQ(request.headerNames(),
              (Names{"Host", "User-Agent", "Accept", "Referer", "Accept-Language"}));
    EXPECT_EQ(request.header("Host"), hostHeader("static"));
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    EXPECT_EQ(request.header("Accept"), kAccept);
    EXPECT_EQ(request.header("Referer"), address);
    EXPECT_EQ(request.header("Accept-Language"), "zh-cn");
}

TEST_F(HttpEngineTest, CallerHeadersComeFirstAndStandInForTheDefaults) {
    fetch(url("static", "/"),
          {.headers = "accept: text/html\r\nX-Empty:\r\nREFERER: http://from/\r\n"});
    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.headerNames(),
              (Names{"Host", "User-Agent", "accept", "X-Empty", "REFERER", "Accept-Language"}));
    EXPECT_EQ(request.header("Accept"), "text/html");
    EXPECT_EQ(request.header("X-Empty"), "");
}

TEST_F(HttpEngineTest, PostCarriesItsBodyWithTypeAndLength) {
    struct Case {
        std::string method, headers, body;
        Names names;
        std::string contentType, contentLength;
    };
    const Case cases[] = {
        {"POST",
         "",
         "a=1&b=%E5",
         {"Host", "User-Agent", "Accept", "Referer", "Accept-Language", "Content-Type",
          "Content-Length"},
         "application/x-www-form-urlencoded",
         "9"},
        {"post",
         "Content-Type: text/xml\r\n",
         "<x/>",
         {"Host", "User-Agent", "Content-Type", "Accept", "Referer", "Accept-Language",
          "Content-Length"},
         "text/xml",
         "4"},
        {"POST", "", "", {"Host", "User-Agent", "Accept", "Referer", "Accept-Language"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.headers + c.body);
        sandbox().clearLog();
        EXPECT_EQ(fetch(url("static", "/echo"),
                        {.method = c.method, .body = c.body, .headers = c.headers}),
                  c.body);
        const testing::LoggedRequest request = onlyRequest();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.header("Content-Type"), c.contentType);
        EXPECT_EQ(request.header("Content-Length"), c.contentLength);
        EXPECT_EQ(request.headerCount("Content-Type"), c.contentType.empty() ? 0 : 1);
        EXPECT_EQ(request.headerNames(), c.names);
    }
}

TEST_F(HttpEngineTest, CookiesGoLastAndTheAnswersCookiesComeBackAsText) {
    std::string cookiesOut = "stale";
    fetch(url("static", "/cookies"), {.cookies = "x=1; y=2", .cookiesOut = &cookiesOut});
    // "c=" has an empty value and "d=4" no ";": only b=2 counts.
    EXPECT_EQ(cookiesOut, "b=2");
    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.headerNames().back(), "Cookie");
    EXPECT_EQ(request.header("Cookie"), "x=1; y=2");
}

TEST_F(HttpEngineTest, StoredCookiesGoToLaterCallsToTheSameHostOnly) {
    fetch(url("jar.static", "/cookies"), {.storeCookies = true});
    fetch(url("jar.static", "/index.html"));
    fetch(url("jar.static", "/index.html"), {.cookies = "own=1"});
    fetch(url("other.static", "/index.html"));
    const std::vector<testing::LoggedRequest> requests = sandbox().requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].header("Cookie"), "");
    EXPECT_EQ(requests[1].header("Cookie"), "b=2; c=; d=4");
    // Cookies of the caller's own are sent alone unless the store is asked for.
    EXPECT_EQ(requests[2].header("Cookie"), "own=1");
    EXPECT_EQ(requests[3].headerCount("Cookie"), 0);
}

TEST_F(HttpEngineTest, TheHostIsLowerCasedAndPathAndQueryGoAsGiven) {
    const std::string port = std::to_string(sandbox().port());
    struct Case {
        std::string address, target;
    };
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
        EXPECT_EQ(request.header("Referer"), c.address);
    }
}

TEST_F(HttpEngineTest, AMethodOtherThanGetOrPostSendsNothing) {
    for (const char* method : {"PUT", "delete", "HEAD", "x"}) {
        const Result<HttpAnswer> answer =
            HttpEngine::fetch(transfers, url("static", "/echo"), {.method = method, .body = "b"});
        EXPECT_FALSE(answer) << method;
        EXPECT_NE(answer.reason().find(method), std::string::npos) << answer.reason();
    }
    fetch(url("static", "/index.html?marker"));
    EXPECT_EQ(onlyRequest().target, "/index.html?marker");
}

TEST_F(HttpEngineTest, TheAnswerIsTheLastResponsesStatusHeadersAndBodyWhateverItsStatus) {
    const Result<HttpAnswer> redirected =
        HttpEngine::fetch(transfers, url("static", "/redirect?to=/picture.gif"));
    ASSERT_TRUE(redirected) << redirected.reason();
    EXPECT_EQ(redirected->status, 200);
    EXPECT_TRUE(redirected->headers.starts_with("HTTP/1.1 200 OK\r\n")) << redirected->headers;
    EXPECT_EQ(redirected->headers.find("Location"), std::string::npos);
    EXPECT_EQ(redirected->body, sandbox::gifPicture());

    // An error page is an answer too: its status tells it apart.
    const Result<HttpAnswer> missing = HttpEngine::fetch(transfers, url("any", "/fault/404"));
    ASSERT_TRUE(missing) << missing.reason();
    EXPECT_EQ(missing->status, 404);
    EXPECT_TRUE(missing->headers.starts_with("HTTP/1.1 404")) << missing->headers;
    EXPECT_FALSE(missing->body.empty());
}

TEST_F(HttpEngineTest, APostRedirectedBy302GoesOnAsAPlainGet) {
    EXPECT_EQ(fetch(url("static", "/redirect?to=/echo"),
                    {.method = "POST", .body = "a=1", .timeoutSeconds = 5}),
              "");
    const std::vector<testing::LoggedRequest> requests = sandbox().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method + " " + requests[1].target, "GET /echo");
    EXPECT_EQ(requests[1].headerCount("Content-Length"), 0);
    EXPECT_EQ(requests[1].body, "");
}

TEST_F(HttpEngineTest, ProxyAndCredentialsAreUsed) {
    // Through the sandbox as proxy, a port where nothing listens is still reached.
    const std::string address = "http://static.localhost:1/echo?via=proxy";
    fetch(address, {.proxy = "127.0.0.1:" + std::to_string(sandbox().port()),
                    .user = "user",
                    .password = "pw"});
    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.target, address);
    EXPECT_EQ(request.header("Authorization"), "Basic dXNlcjpwdw==");
    EXPECT_EQ(request.header("Pragma"), "no-cache");
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
    EXPECT_EQ(request.headerCount("Proxy-Connection"), 0);
}

TEST_F(HttpEngineTest, ConcurrentCallsKeepTheirAnswersApart) {
    const std::string_view pictures[] = {sandbox::jpegPicture(), sandbox::pngPicture(),
                                         sandbox::gifPicture()};
    const char* paths[] = {"/picture.jpg", "/picture.png", "/picture.gif"};
    std::vector<std::string> bodies(9);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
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
