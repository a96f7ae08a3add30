#pragma once
// Request and response header texts: lines, names, the lines a request sends, and the cookies
// an answer sets.

#include <string>
#include <string_view>

namespace tavelund {

// Visits the lines of a header block, split at CR LF (a lone LF ends a line too); empty lines are
// left out.
template <typename Visit>
void forEachHeaderLine(std::string_view block, Visit visit) {
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            visit(line);
        }
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
    }
}

// Whether a line of `block` carries the header `name` (compared without regard to case).
bool hasHeader(std::string_view block, std::string_view name);

// Whether `text` is an HTTP token (RFC 9110): one or more letters, digits and
// !#$%&'*+-.^_`|~, as a method or a header name must be.
bool isHttpToken(std::string_view text);

// "Name: value" with line breaks and NUL bytes taken out of the value, so that no text from
// outside (an address, a cookie) can start a header line of its own.
std::string headerLine(std::string_view name, std::string_view value);

// Appends the name=value pair of every "Set-Cookie" line of `headerBlock` to `cookies`, in header
// order, joined by "; ". The attributes after the first ";" are dropped; a cookie with an empty
// value and a line without any ";" add nothing; nothing is merged or de-duplicated. (How both the
// HTTP engine and the COM request report cookies to their callers.)
void appendSetCookies(std::string& cookies, std::string_view headerBlock);

}  // namespace tavelund
