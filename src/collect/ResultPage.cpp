#include "collect/ResultPage.h"

#include <string>

#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

// One template: its patterns, which group gives the id and which the title, and whether the id
// is cut out of its group (after `cutLeft`, up to the first "&" that follows) or is the group
// whole.
struct TemplateRule {
    std::string itemPattern;
    std::string pricePattern;
    std::size_t idGroup;
    std::size_t titleGroup;
    bool cutId;
    std::string_view cutLeft;
};

const std::array<TemplateRule, 4>& templateRules() {
    static const std::string kItemNamePrice = "<span class=\"c-price\">(.*?)</span>";
    static const std::array<TemplateRule, 4> rules{{
        // "普通"
        {"<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>",
         "&yen;</s><strong>(.*?)</strong>\n", 1, 2, true, "id="},
        // "旺铺"
        {"<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>", kItemNamePrice,
         1, 2, false, ""},
        // "店铺街"
        {"<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">",
         utf8ToGbk("<strong>(.*?) 元</strong>"), 2, 1, false, ""},
        // "新天猫"
        {"<a class=\"item-name\" .*? href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
         kItemNamePrice, 1, 2, true, ""},
    }};
    return rules;
}

std::string itemIdOf(const TemplateRule& rule, const CrawlerMatch& item) {
    const std::string group = item.group(rule.idGroup);
    return rule.cutId ? textBetweenIgnoringCase(group, rule.cutLeft, "&") : group;
}

std::vector<ItemListRow> rowsOf(const TemplateRule& rule, const std::vector<CrawlerMatch>& items,
                                const std::vector<CrawlerMatch>& prices,
                                std::string_view itemHost) {
    std::vector<ItemListRow> rows;
    for (std::size_t n = 0; n < items.size(); ++n) {
        std::string id = itemIdOf(rule, items[n]);
        if (id.empty()) {
            continue;
        }
        std::string address = "http://" + std::string(itemHost) + "/item.htm?id=" + id;
        rows.push_back({items[n].group(rule.titleGroup),
                        n < prices.size() ? prices[n].group(1) : std::string(), std::move(address),
                        std::move(id)});
    }
    return rows;
}

}  // namespace

std::string_view resultRegion(std::string_view page) {
    static const std::string kSortMarker = utf8ToGbk("排序");
    static const std::string kPagerMarker = utf8ToGbk("到第");
    const std::size_t sort = findText(page, kSortMarker);
    if (sort != kNotFound) {
        page.remove_prefix(sort);
    }
    const std::size_t end = findText(page, kPagerMarker);
    return end == kNotFound ? std::string_view() : page.substr(0, end);
}

ResultPageReader::ResultPageReader() {
    const auto& rules = templateRules();
    for (std::size_t t = 0; t < rules.size(); ++t) {
        requireDone(itemExpressions_[t].compile(rules[t].itemPattern));
        requireDone(priceExpressions_[t].compile(rules[t].pricePattern));
    }
}

std::vector<ItemListRow> ResultPageReader::read(std::string_view region,
                                                std::string_view itemHost) const {
    const auto& rules = templateRules();
    for (std::size_t t = 0; t < rules.size(); ++t) {
        const std::vector<CrawlerMatch> items = itemExpressions_[t].searchAll(region);
        if (!items.empty()) {
            return rowsOf(rules[t], items, priceExpressions_[t].searchAll(region), itemHost);
        }
    }
    return {};
}

}  // namespace tavelund
