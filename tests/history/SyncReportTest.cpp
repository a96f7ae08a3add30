/*
 * Checks the two forms in which a list of changes leaves the program: a CSV text and an HTML page.
 * Titles, links and pictures come from a marketplace, so the samples hold quotes, line breaks,
 * markup and a script link, and the tests look at what is left of them in the output.
 */
#include "history/SyncReport.h"

#include <gtest/gtest.h>

#include "text/Encoding.h"

namespace tavelund {
namespace {

TEST(SyncReportTest, ChangesAreCsvInUtf8WithTheirTextsQuoted) {
    // The first title is stored as GBK and must come out as UTF-8. Its comma and quotes force
    // quoting, with inner quotes doubled; in the second the line break does.
    const std::vector<ShopChange> changes = {
        {ChangeKind::Price, "7", utf8ToGbk("毛衣, \"加厚\""), "http://i/7", "price", "10", "12"},
        {ChangeKind::Gone, "8", "line\r\nbreak", "", "", "", ""},
    };
    EXPECT_EQ(changesCsv(changes),
              "change,item_id,title,field,old,new\r\n"
              "price,7,\"毛衣, \"\"加厚\"\"\",price,10,12\r\n"
              "gone,8,\"line\r\nbreak\",,,\r\n");
}

TEST(SyncReportTest, ThePageEscapesMarketplaceTextsAndLinksOnlyWebAddresses) {
    // Item 1 has a link that is no web address, while items 2 and 3 rise and fall in price.
    const std::vector<ShopChange> changes = {
        {ChangeKind::New, "1", "<img src=x onerror=alert(1)>", "javascript:alert(1)", "", "", "5"},
        {ChangeKind::Price, "2", "a'b", "https://item/2?a=1&b=\"2\"", "price", "10", "12"},
        {ChangeKind::Price, "3", "c", "http://item/3", "price", "10", "8"},
    };
    // Pictures are matched to changes by item id. Their type is told from the bytes, as nothing
    // else names it.
    const std::string page = syncReportPage({"http://shop/<x>", "16:00", 3}, changes,
                                            {{"1", "\xFF\xD8jpeg"}, {"2", "<svg/>"}});
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    // The link has to be dropped, not escaped: escaping leaves this text as it is, and it would
    // still run when clicked.
    EXPECT_EQ(page.find("javascript:"), std::string::npos);
    EXPECT_NE(page.find("href=\"https://item/2?a=1&amp;b=&quot;2&quot;\""), std::string::npos);
    EXPECT_NE(page.find("a&#39;b"), std::string::npos);
    EXPECT_NE(page.find("http://shop/&lt;x&gt;"), std::string::npos);
    // A JPEG is embedded; bytes of no picture type are not shown.
    EXPECT_NE(page.find("src=\"data:image/jpeg;base64,/9hqcGVn\""), std::string::npos);
    EXPECT_EQ(page.find("svg"), std::string::npos);
    // Rises and falls are coloured.
    EXPECT_NE(page.find("<tr class=\"up\">"), std::string::npos);
    EXPECT_NE(page.find("<tr class=\"down\">"), std::string::npos);
    // From 10 to 12 is a rise of 2 / 10.
    EXPECT_NE(page.find("+20%"), std::string::npos);
}

}  // namespace
}  // namespace tavelund
