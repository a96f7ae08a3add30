/*
 * Serves a fixed set of pages, pictures, cookies and redirects, picked by comparing the request's
 * path in StaticSite::handle. The helpers build one response each, and the HTML with Chinese text
 * is converted to GBK to match its declared charset. Nothing is remembered between requests: the
 * cookie chain works only because the client carries the cookie from its first answer to its last
 * request.
 */
#include "StaticSite.h"

#include <charconv>

#include "Pictures.h"
#include "text/Encoding.h"

namespace tavelund::sandbox {
namespace {

// The text is converted once and kept. Its three images point at picture paths that handle answers
// on the same host.
Response indexPage() {
    static const std::string page = utf8ToGbk(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
        "<title>静态页</title></head><body><p>宝贝</p>"
        "<img src=\"/picture.jpg\"><img src=\"/picture.png\"><img src=\"/picture.gif\">"
        "</body></html>");
    return Response::content("text/html; charset=gbk", page);
}

// The program's own web pages, as the desktop's start and help pages show them.
Response sitePage(const char* title, const char* body) {
    // Title and body are taken as UTF-8 and inserted without escaping, so the body may hold
    // markup. Conversion comes after joining, which makes the whole page GBK.
    const std::string page =
        utf8ToGbk(std::string("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=gbk\"><title>") +
                  title + "</title></head><body>" + body + "</body></html>");
    return Response::content("text/html; charset=gbk", page);
}

// Its link leads to helpPage by the path handle knows, so the two must change together.
Response newsPage() {
    return sitePage("最新消息",
                    "<h3>沙盒市场的消息</h3><p>这是沙盒网站上的消息页。</p>"
                    "<p><a href=\"/zandlehelp.html\">使用帮助</a></p>");
}

Response helpPage() {
    return sitePage("使用帮助",
                    "<h3>沙盒网站的使用帮助</h3><p>输入店铺地址，点击“添加到列表”，"
                    "再点击“生成数据包”。</p>");
}

// Sends three separate Set-Cookie headers, since cookies cannot be folded into one. They cover a
// plain value, an empty value and a cookie with no attributes, whose path the client must derive
// from the request: "/" for "/cookies".
Response cookiePage() {
    Response response = Response::content("text/plain", "cookies set");
    response.headers.emplace_back("Set-Cookie", "b=2; path=/");
    response.headers.emplace_back("Set-Cookie", "c=; path=/");
    response.headers.emplace_back("Set-Cookie", "d=4");
    return response;
}

// The location is sent as given, so a path alone stays relative to the host that was asked.
Response redirectTo(const std::string& location) {
    Response response = Response::content("text/plain", "moved");
    response.status = 302;
    response.headers.emplace_back("Location", location);
    return response;
}

Response redirect(const Request& request) {
    const std::string to = request.query("to");
    Response response = redirectTo(to.empty() ? "/index.html" : to);
    const std::string code = request.query("code");
    // A code that is missing or no number leaves the 302 set by redirectTo; code=301 replaces it.
    std::from_chars(code.data(), code.data() + code.size(), response.status);
    return response;
}

// A redirect chain whose first answer sets a cookie that its last request must bring back.
Response chainStart(const Request& request) {
    // A given target replaces the middle step, for instance to lead the chain over another host;
    // the cookie is set either way.
    const std::string to = request.query("to");
    Response response = redirectTo(to.empty() ? "/chain/middle" : to);
    response.headers.emplace_back("Set-Cookie", "chain=1; path=/");
    return response;
}

Response chainEnd(const Request& request) {
    // The added separators let one search match the whole cookie at any position: "a=1; chain=1"
    // becomes "; a=1; chain=1;" and matches, while "chain=12" and "xchain=1" do not.
    const std::string cookies = "; " + request.header("Cookie") + ";";
    return cookies.find("; chain=1;") != std::string::npos
               ? Response::content("text/plain", "chain=1 came back")
               : Response::content("text/plain", "no cookie", 403);
}

}  // namespace

bool StaticSite::handles(const Request& request) const {
    const std::string host = request.host();
    // The leading dot demands a real sub-host: "jar.static.localhost" matches,
    // "mystatic.localhost" does not.
    return host == "static.localhost" || host.ends_with(".static.localhost");
}

// Paths are compared exactly and the method is not looked at, so any method gets the same answer.
Response StaticSite::handle(const Request& request) {
    const std::string path = request.path();
    if (path == "/" || path == "/index.html") {
        return indexPage();
    }
    if (path == "/picture.jpg") {
        return Response::content("image/jpeg", std::string(jpegPicture()));
    }
    if (path == "/picture.png") {
        return Response::content("image/png", std::string(pngPicture()));
    }
    if (path == "/picture.gif") {
        return Response::content("image/gif", std::string(gifPicture()));
    }
    if (path == "/news.html") {
        return newsPage();
    }
    if (path == "/zandlehelp.html") {
        return helpPage();
    }
    if (path == "/cookies") {
        return cookiePage();
    }
    if (path == "/echo") {
        // Sent as plain bytes, with no charset that could make a client convert the body.
        return Response::content("application/octet-stream", request.body);
    }
    if (path == "/redirect") {
        return redirect(request);
    }
    if (path == "/chain/start") {
        return chainStart(request);
    }
    // Passes the client on without checking the cookie; only the end of the chain does that.
    if (path == "/chain/middle") {
        return redirectTo("/chain/end");
    }
    if (path == "/chain/end") {
        return chainEnd(request);
    }
    return Response::content("text/html", "<html><body>no such page</body></html>", 404);
}

}  // namespace tavelund::sandbox
