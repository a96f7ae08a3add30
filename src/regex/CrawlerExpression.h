#pragma once
// The crawler's regular expressions over shop result pages (Boost.Regex, Perl syntax).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/Result.h"

namespace tavelund {

struct CrawlerMatch {
    // Group k at k; 0 is the whole match.
    std::vector<std::string> groups;

    // Group k's text; empty when the group took no part in the match or does not exist.
    std::string group(std::size_t k) const { return k < groups.size() ? groups[k] : std::string(); }
};

// The page patterns' rules: letters match without regard to case; "." matches any byte, line
// feeds included, so a lazy "(.*?)" between fixed texts may run across line breaks; "^" and "$"
// match only at the ends of the whole text. The GBK text is searched byte by byte, so a
// double-byte character in a pattern (such as "元") matches the same two bytes in the page; such
// a character must not end in a byte that is special to the pattern syntax (as "\" or "|").
class CrawlerExpression {
public:
    CrawlerExpression();
    ~CrawlerExpression();
    CrawlerExpression(CrawlerExpression&&) noexcept;
    CrawlerExpression& operator=(CrawlerExpression&&) noexcept;

    // Compiles `pattern` in place of the earlier one. Fails when it is not a valid expression;
    // the expression then matches nothing.
    Status compile(std::string_view pattern);

    // Every match, left to right: each search starts where the last match ended, so matches never
    // overlap. Fails, with the engine's reason, when the engine gives up on a search that grows
    // too complex or too deep: the matches found until then would pass for all of them.
    Result<std::vector<CrawlerMatch>> searchAll(std::string_view text) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace tavelund
