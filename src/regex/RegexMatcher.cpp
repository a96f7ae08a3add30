/*
 * Compiles one regular expression and runs it over GBK texts with PCRE2 in UTF-8 mode. Texts and
 * patterns are turned into UTF-8 on the way in, and matches and replaced texts back into GBK on
 * the way out. create stores the compiled expression that replace and execute read; execute also
 * stores its matches as copied strings, which matchText, subMatchText and subMatchCount serve
 * until the next execute, create or destroy.
 */
#include "regex/RegexMatcher.h"

// Must come before the include: it maps the unsuffixed pcre2 names to the library's 8-bit
// functions, which take UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <cstdint>
#include <vector>

#include "text/Encoding.h"

namespace tavelund {
namespace {

struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct CompileContextFree {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeFree>;
using CompileContextPtr = std::unique_ptr<pcre2_compile_context, CompileContextFree>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataFree>;

PCRE2_SPTR units(std::string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data());
}

// Hands back PCRE2's own result: one more than the highest group that matched, or a negative error
// code.
int matchAt(const pcre2_code* code, std::string_view subject, PCRE2_SIZE offset,
            std::uint32_t options, pcre2_match_data* data) {
    int result = pcre2_match(code, units(subject), subject.size(), offset, options, data, nullptr);
    // A long text can outgrow the JIT's stack; the interpreter keeps its state on the heap.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
        result = pcre2_match(code, units(subject), subject.size(), offset, options | PCRE2_NO_JIT,
                             data, nullptr);
    }
    return result;
}

// The offset of the UTF-8 character after the one at `offset`; past the end at the end.
PCRE2_SIZE nextCharacter(std::string_view subject, PCRE2_SIZE offset) {
    ++offset;
    // Bytes of the form 10xxxxxx continue a character: from the start of a three-byte character at
    // offset 0 this moves to 3.
    while (offset < subject.size() &&
           (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80) {
        ++offset;
    }
    return offset;
}

// The engine's words for an error code.
std::string engineError(int code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    return reinterpret_cast<const char*>(message);
}

// Calls `visit(ovector, pairs)` for each match, left to right: all of them when `global`, else
// the first. After an empty match the search first tries for a non-empty match at the same place
// and otherwise moves on by one character, so it always ends. Fails when the engine gives up.
template <typename Visit>
Status forEachMatch(const pcre2_code* code, bool global, std::string_view subject, Visit visit) {
    // Sized from the pattern, so all its groups fit and pcre2_match has no cause to return 0 for a
    // short vector.
    MatchDataPtr data(pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data) {
        return Failure{"out of memory"};
    }
    PCRE2_SIZE offset = 0;
    // The first call checks that the subject is UTF-8; later calls start on character boundaries.
    std::uint32_t options = 0;
    // The end itself is searched too, as an empty match may lie there: "a*" over "ba" gives "" at
    // 0, "a" at 1 and "" at 2, then offset 3 ends the loop.
    while (offset <= subject.size()) {
        const int result = matchAt(code, subject, offset, options, data.get());
        // After an empty match this failure only rules out a non-empty one at the same place; a
        // plain no-match means nothing is left in the text.
        if (result == PCRE2_ERROR_NOMATCH && (options & PCRE2_NOTEMPTY_ATSTART) != 0) {
            offset = nextCharacter(subject, offset);
            options = PCRE2_NO_UTF_CHECK;
            continue;
        }
        if (result == PCRE2_ERROR_NOMATCH) {
            return {};
        }
        if (result <= 0) {
            return Failure{"the search gave up: " + engineError(result)};
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        visit(ovector, result);
        if (!global) {
            return {};
        }
        options = PCRE2_NO_UTF_CHECK;
        if (ovector[0] == ovector[1]) {
            options |= PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
        }
        offset = ovector[1];
    }
    return {};
}

// The scripting engine's replacement text in PCRE2's own syntax (see RegexMatcher::replace).
std::string substitutionText(std::string_view replacement, int groupCount) {
    // Reads NUL past the end, so a closing "$" falls through to the literal case.
    auto at = [&](std::size_t i) { return i < replacement.size() ? replacement[i] : '\0'; };
    auto digit = [&](std::size_t i) {
        return std::isdigit(static_cast<unsigned char>(at(i))) ? at(i) - '0' : -1;
    };
    std::string result;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        if (replacement[i] != '$') {
            result += replacement[i];
            continue;
        }
        const int first = digit(i + 1);
        // A two-digit number wins if such a group exists. With 12 groups "$12" is group 12; with 3
        // it becomes "${1}2", group 1 and then a "2", where the braces keep the digit out of the
        // number.
        const int both = first >= 0 && digit(i + 2) >= 0 ? first * 10 + digit(i + 2) : -1;
        if (at(i + 1) == '&') {
            result += "${0}";
            i += 1;
        } else if (both >= 1 && both <= groupCount) {
            result += "${" + std::to_string(both) + "}";
            i += 2;
        } else if (first >= 1 && first <= groupCount) {
            result += "${" + std::to_string(first) + "}";
            i += 1;
        } else {
            // A dollar sign as text; "$$" is one of them.
            result += "$$";
            // Skips the second sign of the pair, so "$$1" gives the text "$1" and not a dollar
            // sign followed by group 1.
            if (at(i + 1) == '$') {
                i += 1;
            }
        }
    }
    return result;
}

}  // namespace

struct RegexMatcher::Expression {
    std::string pattern;
    CodePtr code;
    bool global = true;
    int groupCount = 0;
};

struct RegexMatcher::Matches {
    struct Match {
        std::string text;
        std::vector<std::string> groups;  // group j at j - 1
    };
    std::vector<Match> list;
};

Status RegexMatcher::create(std::string_view pattern, bool ignoreCase, bool multiline,
                            bool global) {
    // Clearing first means a failed create leaves no expression: replace then returns its text
    // unchanged and execute finds 0 matches.
    destroy();
    CompileContextPtr context(pcre2_compile_context_create(nullptr));
    if (!context) {
        return Failure{"out of memory"};
    }
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    pcre2_set_compile_extra_options(context.get(), PCRE2_EXTRA_ALT_BSUX);

    std::uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX;
    if (ignoreCase) {
        options |= PCRE2_CASELESS;
    }
    // Without multiline, "$" is the end of the text only, not also before a closing line feed.
    options |= multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;

    const std::string utf8 = gbkToUtf8(pattern);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    CodePtr code(
        pcre2_compile(units(utf8), utf8.size(), options, &error, &errorOffset, context.get()));
    if (!code) {
        return Failure{"the pattern is not valid at character " + std::to_string(errorOffset) +
                       ": " + engineError(error)};
    }
    // Where JIT is not available the interpreter runs instead.
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    std::uint32_t groupCount = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);

    auto expression = std::make_shared<Expression>();
    expression->pattern = std::string(pattern);
    expression->code = std::move(code);
    expression->global = global;
    expression->groupCount = static_cast<int>(groupCount);
    expression_ = std::move(expression);
    return {};
}

std::string RegexMatcher::pattern() const {
    return expression_ ? expression_->pattern : std::string();
}

Result<std::string> RegexMatcher::replace(std::string_view text,
                                          std::string_view replacement) const {
    if (!expression_) {
        return std::string(text);
    }
    const std::string subject = gbkToUtf8(text);
    const std::string substitution =
        substitutionText(gbkToUtf8(replacement), expression_->groupCount);
    // A group that took no part is replaced by nothing instead of failing the call, and a short
    // buffer yields the needed size in `length`.
    std::uint32_t options = PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    if (expression_->global) {
        options |= PCRE2_SUBSTITUTE_GLOBAL;
    }
    // A first guess, plus one for the NUL that PCRE2 writes. Replacing each "a" of "aaa" by "bb"
    // has 3 + 2 + 1 = 6 bytes but needs 7, so the second attempt gets 7.
    std::string output(subject.size() + substitution.size() + 1, '\0');
    // A first call that runs out of room tells the length it needs.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = output.size();
        const int result =
            pcre2_substitute(expression_->code.get(), units(subject), subject.size(), 0, options,
                             nullptr, nullptr, units(substitution), substitution.size(),
                             reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
        // 0 is a success too: nothing matched, and the output is the text itself.
        if (result >= 0) {
            output.resize(length);
            return utf8ToGbk(output);
        }
        if (result != PCRE2_ERROR_NOMEMORY || attempt > 0) {
            return Failure{"the replacement gave up: " + engineError(result)};
        }
        output.assign(length, '\0');
    }
    return Failure{"the replacement gave up"};
}

Result<int> RegexMatcher::execute(std::string_view text) {
    auto matches = std::make_shared<Matches>();
    Status searched;
    if (expression_) {
        const std::string subject = gbkToUtf8(text);
        const int groupCount = expression_->groupCount;
        searched = forEachMatch(expression_->code.get(), expression_->global, subject,
                                [&](const PCRE2_SIZE* ovector, int pairs) {
                                    auto piece = [&](int k) {
                                        // `pairs` ends after the highest group that matched, and
                                        // lower groups may still be unset. When "(a)|(b)|(c)"
                                        // matches "b", `pairs` is 3: group 1 is unset, group 3 is
                                        // beyond `pairs`, and both give an empty text.
                                        if (k >= pairs || ovector[2 * k] == PCRE2_UNSET) {
                                            return std::string();
                                        }
                                        return utf8ToGbk(std::string_view(subject).substr(
                                            ovector[2 * k], ovector[2 * k + 1] - ovector[2 * k]));
                                    };
                                    Matches::Match match{piece(0), {}};
                                    // Runs to groupCount rather than `pairs`, so each match holds
                                    // the same number of groups.
                                    for (int k = 1; k <= groupCount; ++k) {
                                        match.groups.push_back(piece(k));
                                    }
                                    matches->list.push_back(std::move(match));
                                });
    }
    if (!searched) {
        // Matches found before the engine gave up are dropped, and the empty list still replaces
        // the earlier run's, so the readers show neither partial nor stale results.
        matches->list.clear();
    }
    matchCount_ = static_cast<int>(matches->list.size());
    matches_ = std::move(matches);
    if (!searched) {
        return Failure{searched.reason()};
    }
    return matchCount_;
}

std::string RegexMatcher::matchText(int i) const {
    // matchCount_ changes together with matches_, so this range check also keeps a null matches_
    // from being read.
    if (i < 1 || i > matchCount_) {
        return {};
    }
    return matches_->list[i - 1].text;
}

std::string RegexMatcher::subMatchText(int i, int j) const {
    if (i < 1 || i > matchCount_) {
        return {};
    }
    const auto& groups = matches_->list[i - 1].groups;
    if (j < 1 || j > static_cast<int>(groups.size())) {
        return {};
    }
    return groups[j - 1];
}

int RegexMatcher::subMatchCount() const {
    // The first match stands for all; without a match the answer is 0 even if the pattern has
    // groups.
    return matchCount_ > 0 ? static_cast<int>(matches_->list[0].groups.size()) : 0;
}

void RegexMatcher::destroy() {
    expression_.reset();
    matches_.reset();
    matchCount_ = 0;
}

}  // namespace tavelund
