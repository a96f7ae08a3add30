/*
 * Covers two percent encoders and the file addresses. percentEncodeGbk escapes each byte it is
 * given, percentEncode leaves unreserved characters and those chosen by the caller as they are,
 * and fileUrl works on whole paths.
 */
#include "text/PercentEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(PercentEncodingTest, GbkFormWritesEveryByteInUpperCaseHexadecimal) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {gbk("图"), "%CD%BC"},  // two groups for one Chinese character
        {gbk("详情图"), "%CF%EA%C7%E9%CD%BC"},
        {"a-Z~9", "%61%2D%5A%7E%39"},                   // unreserved characters too
        {std::string("\x01\x0F\x00", 3), "%01%0F%00"},  // a byte below 16 keeps its leading 0
        {"\x81\x7C", "%81%7C"},                         // "亅": its second byte "|" as well
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentEncodeGbk(c.text), c.expected) << c.expected;
    }
}

TEST(PercentEncodingTest, AddressFormKeepsUnreservedAndChosenBytes) {
    // The second argument lists extra bytes to keep, here the slash. Without it, "&" and "=" are
    // escaped as in the next case.
    EXPECT_EQ(percentEncode(gbk("a b/图~"), "/"), "a%20b/%CD%BC~");
    EXPECT_EQ(percentEncode("a&b=c"), "a%26b%3Dc");
}

TEST(FileUrlTest, AbsolutePathsBecomeAsciiFileAddresses) {
    // File addresses carry UTF-8 bytes, three groups for "淘", unlike the two GBK groups per
    // character above.
    EXPECT_EQ(fileUrl("/opt/淘 宝/./a,b/../x#1%.jpg"),
              "file:///opt/%E6%B7%98%20%E5%AE%9D/x%231%25.jpg");
    // A slash at the end of the path is kept.
    EXPECT_EQ(fileUrl("/opt/app/"), "file:///opt/app/");
}

TEST(FileUrlTest, RelativePathsStartFromTheCurrentFolder) {
    const std::string current = fileUrl(std::filesystem::current_path());
    EXPECT_EQ(fileUrl("pictures/a.jpg"), current + "/pictures/a.jpg");
}

}  // namespace
}  // namespace tavelund
