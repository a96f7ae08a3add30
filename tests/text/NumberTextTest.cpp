/*
 * Tests two ways of reading numbers and one of writing them. readNumber takes what it can from the
 * front and falls back to 0, while wholeNumber refuses a text with anything left over. Both accept
 * full-width digits in GBK.
 */
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(NumberTextTest, ReadsTheLongestLeadingDecimalNumber) {
    // An exponent counts only with digits after it, so "1e" is 1 while "-2.5e2x" is -250. "0x10"
    // stops at the "x" and gives 0.
    const std::pair<std::string, double> cases[] = {
        {"19.9", 19.9},
        {"  128.00yuan", 128.0},
        {"+5", 5},
        {"-2.5e2x", -250},
        {".5", 0.5},
        {"1e", 1},
        {"", 0},
        {"abc", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"-", 0},
        {".", 0},
        {gbk("１２０"), 120},
        {gbk("－１．５"), -1.5},
        {gbk("１２０％"), 120},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(readNumber(text), value) << text;
    }
}

TEST(NumberTextTest, AWholeNumberIsOneNumberAndNothingElse) {
    // Spaces around the number are allowed, full-width ones too, but not inside it. An empty
    // optional keeps "no number" apart from a real 0.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"120", 120},
        {" 1.5 ", 1.5},
        {"-2", -2},
        {"+.5", 0.5},
        {"1e2", 100},
        {gbk("　１２０　"), 120},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {gbk("１２０％"), std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(wholeNumber(text), value) << text;
    }
}

TEST(NumberTextTest, WritesAtMostThirteenSignificantDigits) {
    // A third shows the limit with thirteen 3s. 1e20 has more digits than that and takes the
    // exponent form.
    const std::pair<double, const char*> cases[] = {
        {128.0, "128"},  {12.5, "12.5"},   {0, "0"},       {1.0 / 3, "0.3333333333333"},
        {1e20, "1e+20"}, {21.89, "21.89"}, {-0.5, "-0.5"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(writeNumber(value), text);
    }
}

}  // namespace
}  // namespace tavelund
