#include "collect/PageText.h"

#include "net/HeaderText.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How far into a page a <meta> charset counts.
constexpr std::size_t kMetaReach = 1024;

// The value after the first "charset" of `text` (and "=", spaces and a quote allowed around it),
// in lower case; empty when there is none.
std::string charsetIn(std::string_view text) {
    std::size_t at = findTextIgnoringCase(text, "charset");
    if (at == kNotFound) {
        return {};
    }
    text.remove_prefix(at + 7);
    at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos || text[at] != '=') {
        return {};
    }
    text.remove_prefix(at + 1);
    text.remove_prefix(std::min(text.find_first_not_of(" \t\"'"), text.size()));
    return asciiLower(text.substr(0, text.find_first_of(" \t\"';>/\r\n")));
}

std::string headerCharset(std::string_view headers) {
    std::string charset;
    forEachHeaderLine(headers, [&charset](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (charset.empty() && colon != std::string_view::npos &&
            asciiLower(trimSpaces(line.substr(0, colon))) == "content-type") {
            charset = charsetIn(line.substr(colon + 1));
        }
    });
    return charset;
}

// The charset the first <meta> tag that names one names.
std::string metaCharset(std::string_view page) {
    page = page.substr(0, kMetaReach);
    for (std::size_t at = findTextIgnoringCase(page, "<meta"); at != kNotFound;
         at = findTextIgnoringCase(page, "<meta")) {
        page.remove_prefix(at);
        const std::string_view tag = page.substr(0, page.find('>'));
        if (std::string charset = charsetIn(tag); !charset.empty()) {
            return charset;
        }
        page.remove_prefix(tag.size());
    }
    return {};
}

bool isUtf8Name(std::string_view charset) {
    return charset == "utf-8" || charset == "utf8";
}

}  // namespace

std::string pageText(std::string_view body, std::string_view headers) {
    bool utf8 = body.starts_with(kByteOrderMark);
    if (utf8) {
        body.remove_prefix(kByteOrderMark.size());
    } else {
        const std::string declared = headerCharset(headers);
        utf8 = isUtf8Name(declared.empty() ? metaCharset(body) : declared);
    }
    return nulToSpace(utf8 ? utf8ToGbk(body) : body);
}

}  // namespace tavelund
