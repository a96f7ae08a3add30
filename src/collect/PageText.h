#pragma once
// A fetched page as the recognition and the crawler read it: a GBK text. Most shops serve GBK,
// some serve UTF-8 and say so in the Content-Type header or only in a <meta> tag; their pages are
// converted, so the markers and patterns (GBK) find what they look for and the rows they give are
// GBK as every other row.

#include <string>
#include <string_view>

namespace tavelund {

// The body as GBK text, every NUL byte turned into a space. It is taken for UTF-8 when it starts
// with the UTF-8 byte-order mark, or else when the charset of the response's Content-Type header
// (`headers`, the raw header block) is UTF-8, or, when the header names none, when a <meta> tag
// in the page's first 1024 bytes (where browsers look for it) names UTF-8; as GBK otherwise.
std::string pageText(std::string_view body, std::string_view headers);

}  // namespace tavelund
