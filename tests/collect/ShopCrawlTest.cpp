/*
 * Checks the steps of crawling a shop. categoryOf turns an address into a kind and a filter, a
 * ShopCrawl carries these with the host and scheme, pageAddress builds from it the address of one
 * page, and readPageCount takes from a page how many pages there are to read. In list mode the
 * kind decides how the filter is used: as scid for 1, as catId for 2, as the start of a whole
 * address for 3.
 */
#include "collect/ShopCrawl.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(ShopCrawlTest, CategoryMarkersAreTestedInOrderAndTheLastOneFoundWins) {
    struct Case {
        std::string address;
        int kind;
        std::string filter;
    };
    // A value is cut between its marker with a leading & and the next &, then trimmed: "&catId= 35
    // &" gives 35. The kind is set by the marker alone, so "?scid=271&" gives kind 1 with an empty
    // filter, and a later category-908.htm match replaces both. The kind 3 row also holds
    // "&scid=5&", yet ends with its whole trimmed address as the filter.
    const Case cases[] = {
        {"http://s.example/search.htm?search=y&scid=271&viewType=grid", 1, "271"},
        {"http://s.example/search.htm?search=y&SCID=271&x", 0, ""},  // the marker test has case
        {"http://s.example/search.htm?search=y&catId= 35 &x", 2, "35"},
        {"http://s.example/category-908.htm?search=y", 2, "908"},
        // scid right after "?" and catId at the end give nothing...
        {"http://s.example/search.htm?scid=271&x=1", 1, ""},
        {"http://s.example/search.htm?search=y&catId=35", 2, ""},
        // ...unless a later marker overwrites them.
        {"http://s.example/category-908.htm?scid=271&x", 2, "908"},
        {" http://s.example/search.htm?searcy_type=item&scid=5&x&pageNum= ", 3,
         "http://s.example/search.htm?searcy_type=item&scid=5&x&pageNum="},
        {"http://s.example/", 0, ""},
    };
    for (const Case& c : cases) {
        const ShopCategory category = categoryOf(c.address);
        EXPECT_EQ(category.categoryKind, c.kind) << c.address;
        EXPECT_EQ(category.categoryFilter, c.filter) << c.address;
    }
}

TEST(ShopCrawlTest, PageAddressesFollowTheModeAndTheKind) {
    const ShopCrawl byScid{"s.example:81", 1, "271", 5};
    const ShopCrawl byCatId{"s.example", 2, "35", 5};
    const ShopCrawl stem{"s.example", 3,
                         "http://s.example/search.htm?searcy_type=item&pageNum=", 5};
    const ShopCrawl wholeShop{"s.example", 0, "", 5};
    // The scheme is the last value here; the crawls above leave it out and get http.
    const ShopCrawl overHttps{"s.example", 1, "271", 5, -1, "https"};
    EXPECT_EQ(pageAddress(CollectionMode::List, byScid, 3),
              "http://s.example:81/search.htm?&search=y&scid=271&viewType=grid"
              "&orderType=_hotsell&pageNum=3");
    EXPECT_EQ(pageAddress(CollectionMode::List, byCatId, 12),
              "http://s.example/search.htm?&search=y&catId=35&viewType=grid"
              "&orderType=_hotsell&pageNum=12");
    // A shop given over https is read over https.
    EXPECT_EQ(pageAddress(CollectionMode::List, overHttps, 1),
              "https://s.example/search.htm?&search=y&scid=271&viewType=grid"
              "&orderType=_hotsell&pageNum=1");
    EXPECT_EQ(pageAddress(CollectionMode::Shop, overHttps, 2),
              "https://s.example/search.htm?&pageNum=2");
    // Kind 3 appends just the page number: the stem already ends in "pageNum=", and no host, view
    // or sort order is added.
    EXPECT_EQ(pageAddress(CollectionMode::List, stem, 2),
              "http://s.example/search.htm?searcy_type=item&pageNum=2");
    // The shop's addresses take no notice of the kind.
    EXPECT_EQ(pageAddress(CollectionMode::Shop, byCatId, 4),
              "http://s.example/search.htm?&pageNum=4");
    // Nothing is fetched outside the two crawling modes, nor for a whole shop in list mode.
    EXPECT_EQ(pageAddress(CollectionMode::SingleItem, byScid, 1), "");
    EXPECT_EQ(pageAddress(CollectionMode::None, byScid, 1), "");
    EXPECT_EQ(pageAddress(CollectionMode::List, wholeShop, 1), "");
}

TEST(ShopCrawlTest, PageCountComesFromThePagerAfterItsLastSlash) {
    struct Case {
        std::string page;
        std::string pagesText;
        int pageCount;
        // Rows that name no bound expect None, which also covers the counts that come out as 0.
        PageCountBound bound = PageCountBound::None;
    };
    const auto counted = [](int items, std::string pager) {
        return "共搜索到<span>" + std::to_string(items) + "</span>个符合条件的商品。" + pager;
    };
    const std::string kMax = std::to_string(kMaxPageCount);
    // 2.5 pages become 3, which 12 items still allow, so the bound is RoundedUp; 1000000000000
    // pages with 4 items become 4. A count equal to its limit, 4 of 4 or exactly kMaxPageCount,
    // was not cut and reports None. The 20000 row needs a cap below 20000. A tiny fraction such as
    // 0.0000001 is not rounded up to 1 but counts as 0, like negatives and text that is no number.
    const Case cases[] = {
        {"<span class=\"page-info\">1/25</span>", "25", 25},
        {"<B CLASS=\"UI-PAGE-S-LEN\">2/7</B>", "7", 7},
        // An empty page-info span gives way to the other pager.
        {"<span class=\"page-info\"></span><b class=\"ui-page-s-len\">1/3</b>", "3", 3},
        {"<span class=\"page-info\">1/ 6页</span>", " 6页", 6},
        // A fraction of a page is a page to read.
        {"<span class=\"page-info\">a/b/4.9</span>", "4.9", 5, PageCountBound::RoundedUp},
        {"<span class=\"page-info\">1/0.5</span>", "0.5", 1, PageCountBound::RoundedUp},
        {counted(12, "<span class=\"page-info\">1/2.5</span>"), "2.5", 3,
         PageCountBound::RoundedUp},
        // No more pages than items, and never more than the cap; a count of 0 bounds nothing.
        {counted(4, "<span class=\"page-info\">1/1000000000000</span>"), "1000000000000", 4,
         PageCountBound::ItemCount},
        {counted(4, "<span class=\"page-info\">1/4</span>"), "4", 4},
        {"<span class=\"page-info\">1/1e12</span>", "1e12", kMaxPageCount, PageCountBound::Cap},
        {counted(50000, "<span class=\"page-info\">1/20000</span>"), "20000", kMaxPageCount,
         PageCountBound::Cap},
        {counted(0, "<span class=\"page-info\">1/" + kMax + "</span>"), kMax, kMaxPageCount},
        // Nothing to read.
        {"<span class=\"page-info\">1/0.0000001</span>", "0.0000001", 0},
        {"<span class=\"page-info\">1/-0.00000001</span>", "-0.00000001", 0},
        {"<span class=\"page-info\">1/-3</span>", "-3", 0},
        {"<span class=\"page-info\">1/x</span>", "x", 0},
        {"<span class=\"page-info\">25</span>", "", 0},
        {"no pager", "", 0},
    };
    for (const Case& c : cases) {
        const PageCountText count = readPageCount(gbk(c.page));
        EXPECT_EQ(count.pagesText, gbk(c.pagesText)) << c.page;
        EXPECT_EQ(count.pageCount, c.pageCount) << c.page;
        EXPECT_EQ(count.bound, c.bound) << c.page;
    }
}

TEST(ShopCrawlTest, CountTextIsTrimmedAndMayBeMissing) {
    // The tag's case does not matter, but the wording after it does: with 个商品 in place of the full
    // phrase no count is found. Unlike pagesText, which keeps the space in " 6页", this text is
    // trimmed.
    EXPECT_EQ(readPageCount(gbk("共搜索到<SPAN> 128 </SPAN>个符合条件的商品。")).countText, "128");
    EXPECT_EQ(readPageCount(gbk("共搜索到<span>128</span>个商品")).countText, "");
}

}  // namespace
}  // namespace tavelund
