/*
 * Feeds one text to pageText behind different headers and page openings, and checks whether it
 * comes back converted to GBK or in its own bytes. The cases fix which declaration counts: a
 * byte-order mark beats the header, the header beats a meta, and among metas the first that names
 * a charset within the first 1024 bytes decides.
 */
#include "collect/PageText.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(PageTextTest, PagesDeclaredUtf8AreReadAsGbk) {
    struct Case {
        const char* name;
        std::string headers;
        std::string head;  // what stands before the text in the page
        bool utf8;
    };
    const std::string kMeta = "<meta charset=\"UTF-8\">";
    const Case cases[] = {
        {"header", "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n", "", true},
        {"header in other case, quoted",
         "HTTP/1.1 200 OK\r\ncontent-type: text/html;Charset=\"UTF8\"\r\n", "", true},
        {"meta only", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", kMeta, true},
        {"meta of the http-equiv form", "",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">", true},
        {"the header before the meta", "Content-Type: text/html; charset=GBK\r\n", kMeta, false},
        {"the first meta that names one", "",
         "<meta name=\"a\" content=\"b\"><meta charset=gbk><meta charset=utf-8>", false},
        {"a byte-order mark before all", "Content-Type: text/html; charset=gbk\r\n", "\xEF\xBB\xBF",
         true},
        {"a meta beyond the first 1024 bytes", "", std::string(1024, ' ') + kMeta, false},
        {"nothing declared", "HTTP/1.1 200 OK\r\n", "<html>", false},
    };
    for (const Case& c : cases) {
        // The NUL is added as a char because a literal would end at it; the expected text has a
        // space in its place. The literals are UTF-8, so a converted page differs in its bytes
        // from an untouched one.
        const std::string page = c.head + std::string("<p>宝贝") + '\0' + "标题</p>";
        const std::string read = pageText(page, c.headers);
        // A declared page comes out in GBK, without its mark; any page without its NUL bytes.
        const std::string head = c.head.starts_with("\xEF\xBB\xBF") ? "" : c.head;
        EXPECT_EQ(read, c.utf8 ? head + gbk("<p>宝贝 标题</p>") : head + "<p>宝贝 标题</p>")
            << c.name;
    }
}

}  // namespace
}  // namespace tavelund
