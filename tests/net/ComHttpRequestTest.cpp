/*
 * Checks the requests ComHttpRequest::fetch puts on the wire and what it returns for them. Most
 * cases send one request to the sandbox server and then read that request back from the server's
 * log, so the log is cleared wherever one case sends several in turn. Methods that are not HTTP
 * tokens have to fail before anything is logged. The last case needs no server: it reads a file
 * address from a temporary folder.
 */
#include "net/ComHttpRequest.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/Gbk.h"
#include "support/SandboxSuite.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

namespace tavelund {
namespace {

using testing::gbk;
using Names = std::vector<std::string>;

// The body, or empty bytes when the call failed.
std::string fetch(std::string_view address, const ComRequestOptions& options = {}) {
    // The temporary Transfers lives for this one call, so no connection is shared between calls. A
    // failure becomes an empty answer and looks the same as an empty body; cases that must tell
    // them apart call ComHttpRequest::fetch directly.
    return ComHttpRequest::fetch(Transfers(), address, options).valueOr({}).body;
}

class ComHttpRequestTest : public testing::SandboxSuite {};

TEST_F(ComHttpRequestTest, PlainCallSendsItsFourHeadersInOrder) {
    const std::string address = url("static", "/index.html?a=1");
    EXPECT_NE(fetch(address).find(gbk("宝贝")), std::string::npos);

    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.method + " " + request.target + " " + request.version,
              "GET /index.html?a=1 HTTP/1.1");
    // The whole list is compared, so an extra header fails the case just as a changed order does.
    EXPECT_EQ(request.headerNames(),
              (Names{"Host", "Referrer", "Accept", "Accept-Language", "Content-Type"}));
    EXPECT_EQ(request.header("Referrer"), address);
    EXPECT_EQ(request.header("Accept"),
              "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
              "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*");
    EXPECT_EQ(request.header("Accept-Language"), "zh-cn");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(ComHttpRequestTest, OptionsShapeTheRequest) {
    EXPECT_EQ(
        fetch(url("static", "/echo"),
              {.method = "POST", .body = "k=v", .cookies = "s=1", .referrer = "http://from/"}),
        "k=v");
    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "k=v");
    // Cookie and Content-Length follow the fixed headers; the plain call above, without cookies or
    // a body, has neither.
    EXPECT_EQ(request.headerNames(), (Names{"Host", "Referrer", "Accept", "Accept-Language",
                                            "Content-Type", "Cookie", "Content-Length"}));
    EXPECT_EQ(request.header("Referrer"), "http://from/");
    EXPECT_EQ(request.header("Cookie"), "s=1");
}

TEST_F(ComHttpRequestTest, AMethodGoesOutOnlyWhenItIsAnHttpToken) {
    for (const char* method : {"PUT", "M-SEARCH", "x!#$%&'*+.^_`|~9"}) {
        sandbox().clearLog();
        EXPECT_EQ(fetch(url("static", "/echo"), {.method = method, .body = "b"}), "b");
        EXPECT_EQ(onlyRequest().method, method);
    }
    sandbox().clearLog();
    // Each of these breaks the token rule in its own way: line breaks that would start a header of
    // their own, a space, a tab, bytes beyond ASCII, and the delimiters "(", ":" and ",". The log
    // is cleared once before the loop, because the check after it covers all seven.
    for (const char* method : {"GET /x HTTP/1.1\r\nX-Injected: 1\r\n", "PO ST", "GET\t",
                               "T\xC3\xA9", "(GET)", "A:B", "A,B"}) {
        const Result<HttpAnswer> answer =
            ComHttpRequest::fetch(Transfers(), url("static", "/echo"), {.method = method});
        ASSERT_FALSE(answer) << method;
        EXPECT_NE(answer.reason().find("no HTTP method name"), std::string::npos)
            << answer.reason();
    }
    EXPECT_TRUE(sandbox().requests().empty());
}

TEST_F(ComHttpRequestTest, TheAnswersCookiesAreAppendedToTheReceivedOnes) {
    // The string is both input and output: "a=1" plus the answer's "b=2" gives "a=1; b=2", while
    // an empty string gets no separator. It must outlive the call, which writes through the
    // pointer.
    std::string received = "a=1";
    fetch(url("static", "/cookies"), {.receivedCookies = &received});
    EXPECT_EQ(received, "a=1; b=2");

    std::string fresh;
    fetch(url("static", "/cookies"), {.receivedCookies = &fresh});
    EXPECT_EQ(fresh, "b=2");
}

TEST(ComHttpRequestFileTest, ReadsAFileAddressWithAChinesePath) {
    testing::TempDir folder;
    const std::filesystem::path config = folder.path() / gbkPath(gbk("配置 目录"));
    std::filesystem::create_directories(config);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the fetch opens it.
    std::ofstream(config / "app3.xml", std::ios::binary) << "<apps><a appkey=\"1\"/></apps>";

    const std::string address = "file://" + pathText(config) + "/app3.xml";
    const Result<HttpAnswer> answer = ComHttpRequest::fetch(Transfers(), address);
    ASSERT_TRUE(answer) << answer.reason();
    EXPECT_EQ(answer->body, "<apps><a appkey=\"1\"/></apps>");
    // A file has no HTTP status, so success shows as 0 here and not as 200.
    EXPECT_EQ(answer->status, 0);
    EXPECT_FALSE(ComHttpRequest::fetch(Transfers(), "file://" + pathText(config) + "/missing.xml"));
}

}  // namespace
}  // namespace tavelund
