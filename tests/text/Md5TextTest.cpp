/*
 * Compares the hexadecimal MD5 text, in lower case, with published vectors, and the short form
 * with a slice of the full one.
 */
#include "text/Md5Text.h"

#include <gtest/gtest.h>

namespace tavelund {
namespace {

TEST(Md5TextTest, Rfc1321TestSuite) {
    // The 62-character and 80-digit inputs need a second 64-byte block once padded; the shorter
    // ones fit in one.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : vectors) {
        EXPECT_EQ(md5Text(input), digest) << input;
    }
}

TEST(Md5TextTest, ShortTextIsCharactersNineToTwentyFour) {
    // The full digest of "abc" is 90015098 3cd24fb0d6963f7d 28e17f72: the first and last eight
    // characters are dropped.
    EXPECT_EQ(shortMd5Text("abc"), "3cd24fb0d6963f7d");
}

}  // namespace
}  // namespace tavelund
