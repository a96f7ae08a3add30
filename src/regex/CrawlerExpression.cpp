#include "regex/CrawlerExpression.h"

#include <boost/regex.hpp>

#include <stdexcept>

namespace tavelund {

struct CrawlerExpression::Compiled {
    boost::regex regex;
};

CrawlerExpression::CrawlerExpression() = default;
CrawlerExpression::~CrawlerExpression() = default;
CrawlerExpression::CrawlerExpression(CrawlerExpression&&) noexcept = default;
CrawlerExpression& CrawlerExpression::operator=(CrawlerExpression&&) noexcept = default;

Status CrawlerExpression::compile(std::string_view pattern) {
    compiled_.reset();
    try {
        // Perl's "." already takes line feeds; no_mod_m keeps "^" and "$" at the text's ends.
        compiled_ = std::make_unique<Compiled>(Compiled{
            boost::regex(pattern.begin(), pattern.end(),
                         boost::regex::perl | boost::regex::icase | boost::regex::no_mod_m)});
    } catch (const boost::regex_error& error) {
        return Failure{std::string("the pattern is not valid: ") + error.what()};
    }
    return {};
}

Result<std::vector<CrawlerMatch>> CrawlerExpression::searchAll(std::string_view text) const {
    std::vector<CrawlerMatch> matches;
    if (!compiled_) {
        return matches;
    }
    try {
        // The iterator continues each search where the last match ended, with the text before it
        // still in view, so "^" does not match there again.
        const boost::cregex_iterator end;
        for (boost::cregex_iterator it(text.data(), text.data() + text.size(), compiled_->regex);
             it != end; ++it) {
            CrawlerMatch match;
            for (std::size_t k = 0; k < it->size(); ++k) {
                match.groups.push_back((*it)[k].matched ? (*it)[k].str() : std::string());
            }
            matches.push_back(std::move(match));
        }
    } catch (const std::runtime_error& error) {
        // The engine's limit on a search's complexity or memory.
        return Failure{std::string("the search gave up: ") + error.what()};
    }
    return matches;
}

}  // namespace tavelund
