/*
 * Serves item pages on a single host. The id in the query is looked up only on the item page's
 * path, and whatever finds no page there falls through to the one 404 at the end.
 */
#include "ItemPageSite.h"

#include <optional>

#include "ShopCatalogue.h"

namespace tavelund::sandbox {
namespace {

Response itemPage(const std::string& itemId, const std::string& title) {
    // The title goes in as the bytes it comes in, so it must already be GBK to match the charset
    // declared here.
    return Response::content(
        "text/html; charset=gbk",
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\n"
        "<title>" +
            title + "</title></head>\n<body>\n<script>var g_config = {shopId:\"1\",itemId:\"" +
            itemId + "\",sellerId:\"7\"};</script>\n<h1>" + title + "</h1>\n</body></html>\n");
}

}  // namespace

bool ItemPageSite::handles(const Request& request) const {
    return request.host() == "item.localhost";
}

Response ItemPageSite::handle(const Request& request) {
    const std::string itemId = request.query("id");
    if (request.path() == "/item.htm") {
        // Answered before the lookup, so the title stays empty whatever the shops list.
        if (itemId == "1") {
            return itemPage(itemId, "");
        }
        if (const std::optional<ShopListing> listing = listingOf(itemId)) {
            return itemPage(itemId, listing->title);
        }
    }
    return Response::content("text/html", "<html><body>no such item</body></html>", 404);
}

}  // namespace tavelund::sandbox
