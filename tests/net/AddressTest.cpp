#include "net/Address.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(UrlPartsTest, HostPathAndPortAsTheEngineReadsThem) {
    struct Case {
        std::string address, host, hostWithPort, path;
        int port;
    };
    const Case cases[] = {
        {"http://EXAMPLE.com:8080/a/b?q=1", "example.com", "example.com:8080", "/a/b?q=1", 8080},
        {"http://shop.com", "shop.com", "shop.com", "/", 80},
        {"shop.com/search.htm?x=1", "shop.com", "shop.com", "/search.htm?x=1", 80},
        // The first "http://" anywhere starts the host, as the helpers have always read it.
        {"x.com/go?u=http://y.com/p", "y.com", "y.com", "/p", 80},
        // The scheme is searched with case; "https:" is then taken for a host.
        {"https://shop.com/a", "https", "https:", "//shop.com/a", 0},
        {"http://host:abc/", "host", "host:abc", "/", 0},
        {"http://host:99999/", "host", "host:99999", "/", 0},
        // A GBK host: its second bytes are neither "/" nor ":" nor upper-case letters.
        {gbk("http://店铺丄.COM:81/宝贝"), gbk("店铺丄.com"), gbk("店铺丄.com:81"), gbk("/宝贝"),
         81},
        {"", "", "", "/", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(urlHost(c.address), c.host);
        EXPECT_EQ(urlHost(c.address, true), c.hostWithPort);
        EXPECT_EQ(urlPath(c.address), c.path);
        EXPECT_EQ(urlPort(c.address), c.port);
    }
}

TEST(RequestAddressTest, EngineTargetTakesTheSchemeFromThePrefix) {
    struct Case {
        std::string address, url;
    };
    const Case cases[] = {
        {"http://Shop.COM:8080/a?b=1", "http://shop.com:8080/a?b=1"},
        {"HTTP://shop.com", "http://shop.com:80/"},
        {"https://shop.com/a", "https://shop.com:443/a"},
        {"HTTPS://shop.com:8443/a", "https://shop.com:8443/a"},
        {"shop.com/a", "http://shop.com:80/a"},
        {"x.com/go?u=http://y.com/p", "http://x.com:80/go?u=http://y.com/p"},
        {"http://host:abc/", "http://host:80/"},
        {gbk("http://a.com/宝 贝?q=%41&r=[1]"), "http://a.com:80/%B1%A6%20%B1%B4?q=%41&r=%5B1%5D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engineTarget(c.address).url(), c.url) << c.address;
    }
}

TEST(RequestAddressTest, OnlyBytesThatCannotStandInARequestLineAreEncoded) {
    EXPECT_EQ(encodeRequestText("/a b\t\"<>\\^`{|}\x7F/?x=%41&y=~!$'()*+,;:@#f"),
              "/a%20b%09%22%3C%3E%5C%5E%60%7B%7C%7D%7F/?x=%41&y=~!$'()*+,;:@#f");
    // Scheme and host stay; the rest is encoded even when no path comes first.
    EXPECT_EQ(encodeAddress(gbk("http://a.com/图 片.jpg")), "http://a.com/%CD%BC%20%C6%AC.jpg");
    EXPECT_EQ(encodeAddress("http://a.com?q=a b"), "http://a.com?q=a%20b");
    EXPECT_EQ(encodeAddress("file:///tmp/a b.xml"), "file:///tmp/a%20b.xml");
}

}  // namespace
}  // namespace tavelund
