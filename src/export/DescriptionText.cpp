/*
 * Makes a description fit for its CSV field by running one ordered table of replacements over the
 * whole text, each step working on the result of the one before.
 */
#include "export/DescriptionText.h"

#include <utility>
#include <vector>

#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

using Replacements = std::vector<std::pair<std::string, std::string>>;

const Replacements& replacements() {
    // Built on the first call; C++ lets concurrent first callers wait for that one construction.
    static const Replacements instance = {
        {"\"", "\"\""},
        {"&quot;", "\"\""},
        {",", utf8ToGbk("，")},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&amp;nbsp;", " "},
        {"&amp;ldquo;", utf8ToGbk("“")},
        {"&amp;rdquo;", utf8ToGbk("”")},
        {"&amp;hellip;", utf8ToGbk("…")},
        {"\r\n", ""},
    };
    return instance;
}

}  // namespace

std::string rewrittenDescription(std::string_view desc) {
    std::string text(desc);
    for (const auto& [from, to] : replacements()) {
        text = replaceAll(text, from, to);
    }
    return text;
}

}  // namespace tavelund
