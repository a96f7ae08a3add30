#pragma once
// The export's regular expressions, with the rules of the Windows scripting engine's
// regular-expression component (version 5.5), over PCRE2.

#include <memory>
#include <string>
#include <string_view>

#include "text/Result.h"

namespace tavelund {

// Texts and patterns go in as GBK and are matched in their Unicode form, so "\u4e00" names a
// Chinese character; every text read back is GBK again.
//
// The engine's rules: letters match without regard to case when `ignoreCase`; "^" and "$" also
// match at line feeds when `multiline`; "." matches anything but a line feed (a carriage return
// included); "\uXXXX" and "\xXX" are code points; "*?" is the lazy repetition; groups
// are numbered from 1 by their opening parentheses; `global` takes every match, left to right and
// never overlapping, otherwise only the first. An empty match moves the search on by one
// character.
//
// Indices are 1-based. An index outside 1 … count(), or a group the pattern does not have, reads
// as an empty text: a caller can never reach past the matches.
//
// Copies (and copy()) share the compiled expression and the matches of the last execute; a later
// create, execute or destroy on one of them leaves the others as they were. A matcher is used by
// one thread at a time; separate copies may run on separate threads.
class RegexMatcher {
public:
    // Compiles `pattern` and drops the matches of any earlier execute (count() becomes 0). Fails,
    // leaving an empty matcher, when the pattern is not a valid expression.
    Status create(std::string_view pattern, bool ignoreCase = true, bool multiline = true,
                  bool global = true);
    // The pattern of the last successful create; empty for an empty matcher.
    std::string pattern() const;

    // `text` with the match (every match when global) replaced by `replacement`, in which
    // "$1" … "$99" stand for a group's text (two digits only when the pattern has that group,
    // otherwise one digit and the second digit as text), "$&" for the whole match and "$$" for a
    // dollar sign; an unmatched group gives nothing, and any other "$" (also "$0", "$`" and "$'")
    // stands for itself. An empty matcher gives `text` as it is. Fails, with the engine's reason,
    // when the engine gives up (a match that grows too complex).
    Result<std::string> replace(std::string_view text, std::string_view replacement) const;

    // Finds the matches in `text`, keeps them in place of the earlier ones and returns their
    // number. An empty matcher finds none. Fails, with the engine's reason and no matches kept,
    // when the engine gives up on a search (its match or depth limit): the matches found until
    // then would pass for all of them.
    Result<int> execute(std::string_view text);
    int count() const { return matchCount_; }
    // The text of match i.
    std::string matchText(int i) const;
    // The text of group j of match i; empty when the group took no part in the match.
    std::string subMatchText(int i, int j) const;
    // The number of groups of the first match; 0 when there is no match.
    int subMatchCount() const;

    RegexMatcher copy() const { return *this; }
    // Releases the expression and the matches; the matcher is empty again.
    void destroy();

private:
    struct Expression;
    struct Matches;

    std::shared_ptr<const Expression> expression_;
    std::shared_ptr<const Matches> matches_;
    int matchCount_ = 0;
};

}  // namespace tavelund
