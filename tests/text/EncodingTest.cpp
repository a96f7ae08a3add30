/*
 * Checks the conversions between UTF-8 and GBK, for strings and for paths. Short literal cases fix
 * the bytes and the "?" rule. The larger test compares utf8ToGbk with iconvUtf8ToGbk, a slow
 * reference built here on iconv, first over generated characters in blocks and then over random
 * mixtures of good and broken pieces. Both sides must agree on the number of question marks as
 * well as on the converted characters.
 */
#include "text/Encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>

namespace tavelund {
namespace {

TEST(EncodingTest, RoundTripsChineseText) {
    EXPECT_EQ(utf8ToGbk("宝贝"), "\xB1\xA6\xB1\xB4");
    EXPECT_EQ(gbkToUtf8("\xB1\xA6\xB1\xB4"), "宝贝");
    EXPECT_EQ(gbkToUtf8(utf8ToGbk("价格 19.9 元，“好”")), "价格 19.9 元，“好”");
}

TEST(EncodingTest, UnrepresentableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToGbk("a😀b"), "a?b");
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the \xFF escape.
    EXPECT_EQ(utf8ToGbk("a\xFF"
                        "b"),
              "a?b");
    EXPECT_EQ(utf8ToGbk("a\xE5\xAE"), "a??");  // a cut-off sequence, byte by byte
    // A GBK lead byte with nothing after it also becomes one question mark.
    EXPECT_EQ(gbkToUtf8("a\x81"), "a?");
}

// iconv over the whole text at once, each broken sequence becoming "?": the conversion the fast
// table of utf8ToGbk must reproduce byte for byte.
std::string iconvUtf8ToGbk(std::string_view utf8) {
    iconv_t handle = iconv_open("CP936", "UTF-8");
    std::string gbk;
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char buffer[64];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        // iconv moves in, inLeft, out and outLeft past what it converted even when it then fails,
        // so the buffer is appended before the result is looked at.
        const std::size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
        gbk.append(buffer, out);
        // Any result but -1 means the input is used up. E2BIG only means the 64-byte buffer is
        // full, so the loop goes on with an empty one and writes no "?".
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        gbk += '?';
        // A sequence whose continuation bytes are all there goes whole, else one byte.
        const auto lead = static_cast<unsigned char>(in[0]);
        std::size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        for (std::size_t i = 1; i < skip; ++i) {
            if (i >= inLeft || (static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                skip = 1;
            }
        }
        in += skip;
        inLeft -= skip;
        // Null arguments put the handle back in its initial state before it goes on after the
        // broken sequence.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(handle);
    return gbk;
}

TEST(EncodingTest, Utf8ToGbkGivesWhatIconvGives) {
    // Every character, in blocks: iconv is slow on long texts with many it cannot convert.
    std::string everyCharacter;
    // Below 0x10000 each code point is taken; above, one in 1023, which changes the low bits from
    // step to step. The range above holds 1025 such steps exactly, so the last value is 0x10FFFF
    // itself.
    for (char32_t c = 1; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 0x3FF) {
        // Surrogates are no characters and have no valid UTF-8 form; the pieces further down
        // include one as broken input.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        if (c < 0x80) {
            everyCharacter += static_cast<char>(c);
        } else if (c < 0x800) {
            everyCharacter +=
                {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            // The shifts bind tighter than & and |. U+4E2D splits into 4, 0x38 and 0x2D, which
            // gives E4 B8 AD.
            everyCharacter +=
                {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            everyCharacter +=
                {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                 static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        // The block is cut only after a whole character, so the cut itself never makes a broken
        // sequence. What remains after the loop is compared below.
        if (everyCharacter.size() >= 1024) {
            ASSERT_EQ(utf8ToGbk(everyCharacter), iconvUtf8ToGbk(everyCharacter));
            everyCharacter.clear();
        }
    }
    EXPECT_EQ(utf8ToGbk(everyCharacter), iconvUtf8ToGbk(everyCharacter));

    // Broken, overlong, surrogate and out-of-range sequences between good text.
    const std::string pieces[] = {"a",
                                  "\r\n",
                                  "中文",
                                  "é",
                                  "€",
                                  "😀",
                                  "\x80",
                                  "\xBF\xBF",
                                  "\xC0\x80",
                                  "\xC1\xBF",
                                  "\xE0\x80\x80",
                                  "\xED\xA0\x80",
                                  "\xE4\xB8",
                                  "\xF0\x9F\x98",
                                  "\xF4\x90\x80\x80",
                                  "\xF5",
                                  "\xFE",
                                  "\xFF",
                                  std::string(1, '\0'),
                                  "\xC2"};
    // The fixed seed makes a failing round repeat. Neighbouring pieces can also join into a valid
    // character: E4 B8 followed by 80 is U+4E00.
    std::mt19937 random(936);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 12); n > 0; --n) {
            text += pieces[random() % std::size(pieces)];
        }
        ASSERT_EQ(utf8ToGbk(text), iconvUtf8ToGbk(text)) << ::testing::PrintToString(text);
    }
}

TEST(EncodingTest, PathsUseThePlatformEncoding) {
    const std::string title = utf8ToGbk("连衣裙");
    EXPECT_EQ(gbkPath("/tmp/" + title).string(), "/tmp/连衣裙");
    EXPECT_EQ(pathText(gbkPath(title)), title);
}

}  // namespace
}  // namespace tavelund
