/*
 * Turns a shop request into a finished HTML page. The path and query give a category and a page
 * number, the catalogue gives that page's listings, and the virtual hooks of the derived template
 * write the count, the listings and the pager. All pieces are joined as GBK and converted once at
 * the end if the shop serves UTF-8, so each hook must return GBK. The object keeps only its shop
 * definition, so requests do not affect one another.
 */
#include "ShopSite.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "text/Encoding.h"

namespace tavelund::sandbox {
namespace {

// A whole decimal number, or nothing.
std::optional<int> numberOf(std::string_view text) {
    int value = 0;
    // The end check refuses trailing text: "12" gives 12, while "12a", an empty text and a number
    // too large for int give nothing. A minus sign is accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The category a request asks for: -1 for none the shop could have.
std::optional<int> categoryAsked(const Request& request) {
    // Three outcomes matter to handle: nothing means the path is no shop page and becomes a 404, 0
    // means the whole shop, and -1 still gets a normal page, for a category that does not exist.
    const std::string path = request.path();
    if (path == "/search.htm") {
        // "scid" wins when both are given; an empty value counts as absent.
        for (const char* key : {"scid", "catId"}) {
            if (const std::string value = request.query(key); !value.empty()) {
                return numberOf(value).value_or(-1);
            }
        }
        return 0;
    }
    constexpr std::string_view kPrefix = "/category-";
    constexpr std::string_view kSuffix = ".htm";
    // The prefix holds no ".", so it cannot overlap the suffix and the length below never drops
    // under 0. "/category-12.htm" has 16 characters: 16 - 10 - 4 leaves the 2 of "12".
    // "/category-.htm" leaves an empty text and so gives -1.
    if (path.starts_with(kPrefix) && path.ends_with(kSuffix)) {
        return numberOf(std::string_view(path).substr(
                            kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size()))
            .value_or(-1);
    }
    return std::nullopt;
}

// "item.localhost" with the port the request came to, so the links point into the sandbox.
std::string itemHostOf(const Request& request) {
    const std::string host = request.header("Host");
    // "tiny.localhost:8080" gives "item.localhost:8080"; a Host without a port gives a link
    // without one.
    const std::size_t colon = host.find(':');
    return "item.localhost" + (colon == std::string::npos ? std::string() : host.substr(colon));
}

// The fixed pieces of a page, already in GBK so they can be joined with listing titles without
// mixing encodings.
struct Texts {
    std::string headStart = "<!DOCTYPE html>\n<html><head>";
    std::string gbkMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">";
    std::string utf8Meta = "<meta charset=\"utf-8\">";
    std::string headEnd = utf8ToGbk("\n<title>沙盒小店 - 宝贝搜索</title></head>\n<body>\n");
    std::string sortBar = utf8ToGbk(
        "<div class=\"filter\">排序：<a href=\"?orderType=hotsell\">人气</a> "
        "<a href=\"?orderType=price\">价格</a></div>\n<div class=\"items\">\n");
    std::string next = utf8ToGbk("<a class=\"next\" href=\"?pageNum=2\">下一页</a>");
    std::string jumpBox = utf8ToGbk(" 到第<input type=\"text\" size=\"3\">页");
    std::string count = utf8ToGbk("共搜索到<span>");
    std::string countEnd = utf8ToGbk("</span>个符合条件的商品。");
};

const Texts& texts() {
    // Built on the first call, so the conversions run once and not for each page.
    static const Texts instance;
    return instance;
}

std::string contentType(PageCharset charset) {
    switch (charset) {
        case PageCharset::Gbk:
            return "text/html; charset=gbk";
        case PageCharset::Utf8InHeader:
            return "text/html; charset=utf-8";
        case PageCharset::Utf8InMeta:
            // This charset is left out of the header on purpose of the case's name: the page's
            // <meta> tag alone declares it.
            break;
    }
    return "text/html";
}

// The head's <meta> tag that names the charset; none when only the header names it.
const std::string& charsetMeta(PageCharset charset) {
    // Static because the function returns a reference, which a local string would leave dangling.
    static const std::string kNone;
    switch (charset) {
        case PageCharset::Gbk:
            return texts().gbkMeta;
        case PageCharset::Utf8InMeta:
            return texts().utf8Meta;
        case PageCharset::Utf8InHeader:
            break;
    }
    return kNone;
}

}  // namespace

ShopSite::ShopSite(const ShopDefinition& shop) : shop_(shop) {}

bool ShopSite::handles(const Request& request) const {
    return request.host() == shop_.name + ".localhost";
}

Response ShopSite::handle(const Request& request) {
    const std::optional<int> category = categoryAsked(request);
    if (!category) {
        return Response::content("text/html", "<html><body>no such page</body></html>", 404);
    }
    // A missing or unreadable number means page 1; other numbers, even 0, are passed on as they
    // are.
    const int pageNumber = numberOf(request.query("pageNum")).value_or(1);
    Response response = Response::content(contentType(shop_.charset),
                                          page(*category, pageNumber, itemHostOf(request)));
    // Only the pages a crawler asks for by number: a recognition reads its page at once.
    if (!request.query("pageNum").empty()) {
        // Held between 0 and two minutes: pageDelay=500000 waits 120000 ms, while a negative or
        // unreadable value waits 0.
        response.delay = std::chrono::milliseconds(
            std::clamp(numberOf(request.query("pageDelay")).value_or(0), 0, 120000));
    }
    return response;
}

// page() reads listings and count through this and itemCountIn, so a shop that overrides one
// normally needs the other too, or the count text and the list disagree.
ShopResultPage ShopSite::resultPageOf(int category, int page) const {
    return resultPage(shop_, category, page);
}

int ShopSite::itemCountIn(int category) const {
    return itemCountOf(shop_, category);
}

std::string ShopSite::countText(int itemCount) const {
    return texts().count + std::to_string(itemCount) + texts().countEnd;
}

std::string ShopSite::page(int category, int pageNumber, const std::string& itemHost) const {
    const Texts& text = texts();
    // Taken from the definition, not from a hook: an override of resultPageOf does not change the
    // number of pages.
    const int pageCount = pageCountOf(shop_, category);
    const ShopResultPage result = resultPageOf(category, pageNumber);
    std::string html = text.headStart + charsetMeta(shop_.charset) + text.headEnd;
    html += "<div class=\"search-result\">" + countText(itemCountIn(category)) + "</div>\n";
    html += text.sortBar;
    for (std::size_t n = 0; n < result.listings.size(); ++n) {
        // The first pricesShown listings show a price. With 5 listings and pricesShown 3, n = 0, 1
        // and 2 do and the last two get the template's text for no price.
        html += listingText(result.listings[n], n < result.pricesShown, itemHost);
    }
    html += "</div>\n<div class=\"pagination\">";
    if (pageCount > 0) {
        // The definition can make the pager claim another total than the real one; whether a pager
        // appears still depends on the real count.
        const std::string pages =
            shop_.pagerPages.empty() ? std::to_string(pageCount) : shop_.pagerPages;
        html += pagerText(pageNumber, pages) + " " + text.next;
    }
    if (result.hasPagerMarker) {
        html += text.jumpBox;
    }
    html += "</div>\n</body></html>\n";
    // Converting the joined page keeps the bytes in step with the charset that contentType and
    // charsetMeta declare.
    return shop_.charset == PageCharset::Gbk ? html : gbkToUtf8(html);
}

}  // namespace tavelund::sandbox
