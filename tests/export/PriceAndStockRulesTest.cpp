#include <gtest/gtest.h>

#include "core/FrontEnd.h"
#include "export/SellerRules.h"
#include "support/Gbk.h"
#include "support/ScopedLocale.h"

namespace tavelund {
namespace {

using testing::gbk;

ExportOptions priceOptions(bool on, std::string percent, std::string decimals) {
    ExportOptions options;
    options.adjustPrice = on;
    options.pricePercent = std::move(percent);
    options.priceDecimals = std::move(decimals);
    return options;
}

void expectPricesAdjustedAndRounded() {
    struct Case {
        bool on;
        std::string percent, decimals, price, expected;
    };
    const Case cases[] = {
        {false, "110", "0", "12.50", "12.50"},  // off: as read, not even rounded
        {true, "100", "", "12.50", "12.5"},     // never padded
        {true, "100", "", "128.00", "128"},
        {true, "110", "", "19.9", "21.89"},
        {true, "85", "", "99", "84.15"},
        {true, "150", "", "10.00", "15"},
        {true, "", "", "19.9", "0"},  // an empty percent reads as 0
        {true, "110", "", "abc", "0"},
        {true, gbk("１２０"), "", "10", "12"},  // full-width digits read as ASCII
        {true, "110", "2", "19.9", "21.89"},
        {true, "110", "1", "19.9", "21.9"},
        {true, "110", "0", "19.9", "22"},
        {true, "110", " 1 ", "19.9", "21.9"},
        {true, "100", "2", "2.675", "2.68"},  // half away from zero on the written value
        {true, "100", "2", "0.125", "0.13"},  // a true tie goes up, not to the even digit
        {true, "100", "0", "-2.5", "-3"},     // away from zero below it too
        {true, "100", "2", "0.004", "0"},     // never "-0" or "0.00"
        {true, "100", "2", "-0.004", "0"},
        {true, "100", "6", "1.23456789", "1.234568"},
        {true, "100", "0", "123456789012.7", "123456789013"},
        {true, "100", "7", "1.23456789", "1.23456789"},  // beyond 6 places: not rounded
        {true, "100", "1.5", "19.99", "19.99"},          // not a whole number
        {true, "100", "-1", "19.99", "19.99"},
        {true, "100", "abc", "19.99", "19.99"},
    };
    for (const Case& c : cases) {
        const OptionsSnapshot options(priceOptions(c.on, c.percent, c.decimals));
        EXPECT_EQ(PriceRule(options).apply(c.price), c.expected)
            << c.price << " at " << c.percent << " with decimals '" << c.decimals << "'";
    }
}

TEST(PriceRuleTest, AdjustsByThePercentAndRoundsOnlyToValidDecimalPlaces) {
    expectPricesAdjustedAndRounded();
}

// The desktop program takes the machine's locale; one that writes a decimal comma must change
// no price, rounded or not.
TEST(PriceRuleTest, TheMachinesLocaleChangesNoPrice) {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        const testing::ScopedLocale locale(name);
        ASSERT_TRUE(locale.set()) << "scripts/install-deps.sh generates " << name;
        expectPricesAdjustedAndRounded();
    }
}

TEST(PriceRuleTest, ReadsTheSettingsForEveryPrice) {
    OptionsSnapshot options(priceOptions(true, "200", ""));
    const PriceRule rule(options);
    EXPECT_EQ(rule.apply("10"), "20");
    options.set(priceOptions(true, "50", ""));
    EXPECT_EQ(rule.apply("10"), "5");
    options.set(priceOptions(false, "50", ""));
    EXPECT_EQ(rule.apply("10.0"), "10.0");
}

TEST(StockRuleTest, ReplacesTheQuantityByTheValueExactlyAsTyped) {
    ExportOptions options;
    options.stockValue = " 5x ";
    OptionsSnapshot source(options);
    const StockRule rule(source);
    EXPECT_EQ(rule.apply("12"), "12");
    options.unifyStock = true;
    source.set(options);
    EXPECT_EQ(rule.apply("12"), " 5x ");
}

}  // namespace
}  // namespace tavelund
