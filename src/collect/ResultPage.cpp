#include "collect/ResultPage.h"

#include <optional>
#include <string>

#include "text/CharacterReferences.h"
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

// The template patterns are literal texts joined by lazy gaps (".*?" or "(.*?)"), and a gap that
// stops at the first occurrence of the text after it leaves the rest of the pattern the most
// room: when the pattern matches from a start at all, it matches so. Each gap and the text after
// it become an atomic group, which keeps the engine from trying every later occurrence before it
// gives a start up, and the matches stay what they were.
std::string committedForm(std::string_view pattern) {
    static constexpr std::string_view kGap = ".*?";
    // Where a gap starts: at its parenthesis when it is captured.
    const auto gapStart = [pattern](std::size_t gap) {
        return gap == std::string_view::npos || gap == 0 || pattern[gap - 1] != '(' ? gap : gap - 1;
    };
    std::size_t gap = pattern.find(kGap);
    std::string form(pattern.substr(0, gapStart(gap)));
    while (gap != std::string_view::npos) {
        const std::size_t next = pattern.find(kGap, gap + kGap.size());
        const std::size_t start = gapStart(gap);
        form.append("(?>").append(pattern.substr(start, gapStart(next) - start)).append(")");
        gap = next;
    }
    return form;
}

// The literal text a pattern starts with, in lower case: every match of it starts there.
std::string openingOf(std::string_view pattern) {
    return asciiLower(pattern.substr(0, pattern.find_first_of("\\.()[]{}*+?|^$")));
}

// A text beside its copy with ASCII letters lowered, byte for byte, where openings are found
// without regard to case (as the patterns match) by the quick search that keeps to case.
struct CaseFolded {
    std::string_view text;
    std::string_view lowered;

    CaseFolded piece(std::size_t at, std::size_t length = std::string_view::npos) const {
        return {text.substr(at, length), lowered.substr(at, length)};
    }
};

// The pieces of the text that each start at an occurrence of `opening` (in lower case) and run
// up to the next one; the text before the first belongs to none.
std::vector<CaseFolded> piecesOpenedBy(CaseFolded text, std::string_view opening) {
    std::vector<CaseFolded> pieces;
    std::size_t at = findText(text.lowered, opening);
    while (at != kNotFound) {
        text = text.piece(at);
        // The search goes on from the opening's end, a character boundary: the openings are ASCII.
        at = findText(text.lowered, opening, opening.size());
        pieces.push_back(text.piece(0, at));
    }
    return pieces;
}

// The match that starts a piece: a piece holds its opening once, at its start.
Result<std::optional<CrawlerMatch>> matchOf(const CrawlerExpression& expression,
                                            std::string_view piece) {
    Result<std::vector<CrawlerMatch>> matches = expression.searchAll(piece);
    if (!matches) {
        return Failure{matches.reason()};
    }
    if (matches->empty()) {
        return std::optional<CrawlerMatch>();
    }
    return std::optional(std::move(matches->front()));
}

// The first price of a listing that ends before the next price opens; empty when none does.
Result<std::string> priceIn(const CrawlerExpression& price, std::string_view opening,
                            const CaseFolded& listing) {
    for (const CaseFolded& cell : piecesOpenedBy(listing, opening)) {
        const Result<std::optional<CrawlerMatch>> found = matchOf(price, cell.text);
        if (!found) {
            return Failure{found.reason()};
        }
        if (found->has_value()) {
            return (*found)->group(1);
        }
    }
    return std::string();
}

std::string itemIdOf(const TemplateRule& rule, const CrawlerMatch& item) {
    const std::string group = item.group(rule.idGroup);
    return rule.cutId ? textBetweenIgnoringCase(group, rule.cutLeft, "&") : group;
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
        PageTemplate& page = templates_[t];
        requireDone(page.item.compile(committedForm(rules[t].itemPattern)));
        requireDone(page.price.compile(committedForm(rules[t].pricePattern)));
        page.itemOpening = openingOf(rules[t].itemPattern);
        page.priceOpening = openingOf(rules[t].pricePattern);
    }
}

Result<std::vector<ItemListRow>> ResultPageReader::read(std::string_view region,
                                                        std::string_view itemHost) const {
    const std::string lowered = asciiLower(region);
    const CaseFolded folded{region, lowered};
    const auto& rules = templateRules();
    for (std::size_t t = 0; t < rules.size(); ++t) {
        const PageTemplate& page = templates_[t];
        std::vector<ItemListRow> rows;
        bool matched = false;
        for (const CaseFolded& listing : piecesOpenedBy(folded, page.itemOpening)) {
            const Result<std::optional<CrawlerMatch>> item = matchOf(page.item, listing.text);
            if (!item) {
                return Failure{item.reason()};
            }
            if (!item->has_value()) {
                continue;
            }
            matched = true;
            std::string id = itemIdOf(rules[t], **item);
            if (id.empty()) {
                continue;
            }
            Result<std::string> price = priceIn(page.price, page.priceOpening, listing);
            if (!price) {
                return Failure{price.reason()};
            }
            std::string address = "http://" + std::string(itemHost) + "/item.htm?id=" + id;
            rows.push_back({decodeCharacterReferences((*item)->group(rules[t].titleGroup)),
                            std::move(*price), std::move(address), std::move(id)});
        }
        if (matched) {
            return rows;
        }
    }
    return std::vector<ItemListRow>();
}

}  // namespace tavelund
