/*
 * Checks how typedAddress turns text typed or pasted into a box into an address with its scheme
 * and host, or into nothing when it is no web address. The result is normalised: http is supplied
 * where no scheme stands, and surrounding blanks go.
 */
#include "collect/TypedAddress.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(TypedAddressTest, PastedTextReadsAsThePlainAddress) {
    struct Case {
        std::string box;
        std::optional<TypedAddress> typed;
    };
    const auto read = [](std::string address, std::string scheme, std::string host) {
        return std::optional<TypedAddress>(
            TypedAddress{std::move(address), std::move(scheme), std::move(host)});
    };
    // Scheme and host are lowered while path and query keep their case, so /Search.htm?B=1 stays
    // as it is. A port remains part of the host. The full-width space is trimmed too, although it
    // is two bytes in GBK.
    const Case cases[] = {
        {"HTTPS://Shop.Example/Search.htm?B=1",
         read("https://shop.example/Search.htm?B=1", "https", "shop.example")},
        {"shop.example:8080/x", read("http://shop.example:8080/x", "http", "shop.example:8080")},
        {gbk(" \t\r\nhttp://s.example/\r\n　"), read("http://s.example/", "http", "s.example")},
        // An address in the query names no scheme.
        {"s.example/a?u=http://t.example/",
         read("http://s.example/a?u=http://t.example/", "http", "s.example")},
        // A shop's host is followed by "/".
        {"http://s.example", read("http://s.example", "http", "")},
        {"http://s.example?x=1", read("http://s.example?x=1", "http", "")},
        // No web address.
        {"ftp://s.example/", std::nullopt},
        {gbk("请输入宝贝地址"), std::nullopt},
        {"http://", std::nullopt},
        {"http://s.example:port/", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TypedAddress> typed = typedAddress(c.box);
        // Both sides must agree before they are dereferenced, so a mismatch ends the test here.
        ASSERT_EQ(typed.has_value(), c.typed.has_value()) << c.box;
        if (typed) {
            EXPECT_EQ(typed->address, c.typed->address) << c.box;
            EXPECT_EQ(typed->scheme, c.typed->scheme) << c.box;
            EXPECT_EQ(typed->host, c.typed->host) << c.box;
        }
    }
}

}  // namespace
}  // namespace tavelund
