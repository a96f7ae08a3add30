#pragma once
// Shops whose result pages a crawl must survive:
//   "rough.localhost"  a "普通" shop of 12 pages of which only half read: of page p (asked for
//                      by "pageNum"), p % 4 == 1 is the shop's page, 2 never answers, 3 lists its
//                      items in a layout of no template, 0 is the shop's page in UTF-8 (declared so
//                      in the header, while its <meta> tag still says GBK). Its page without
//                      "pageNum" is page 1.
//   "empty.localhost"  a pager of 10,000 pages over a count of 0 items: every page has the sort
//                      bar and the jump box, and nothing between them.
//   "broken.localhost" a "普通" shop of 6 pages whose server fails: of page p (asked for by
//                      "pageNum"), p % 3 == 1 is the shop's page, 2 a 500 page, 0 a 404 page.

#include <memory>

#include "ShopCatalogue.h"
#include "Site.h"

namespace tavelund::sandbox {

// The shop "rough" as its readable pages list it (ShopCatalogue.h): shop number 16, 12 pages.
const ShopDefinition& roughShop();
// Whether page p of "rough" gives rows: its pages in the shop's own layout, GBK or UTF-8.
bool roughPageReads(int page);
// The pages "empty" shows.
inline constexpr int kEmptyShopPages = 10000;
// The shop "broken" as its pages that come list it: shop number 17, 6 pages.
const ShopDefinition& brokenShop();
// Whether page p of "broken" comes.
bool brokenPageReads(int page);

class CrawlFaultSite : public Site {
public:
    CrawlFaultSite();
    ~CrawlFaultSite() override;
    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

private:
    Response roughPage(const Request& request);
    Response emptyPage(const Request& request) const;
    Response brokenPage(const Request& request);

    std::unique_ptr<Site> rough_;   // the readable pages
    std::unique_ptr<Site> broken_;  // the pages that come
};

}  // namespace tavelund::sandbox
