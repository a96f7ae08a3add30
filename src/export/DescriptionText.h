#pragma once
// The rewriting of an item's description text before its pictures are looked for.

#include <string>
#include <string_view>

namespace tavelund {

// The description as the answer holds it (GBK, entities as written), made fit for its quoted CSV
// field: every double quote doubled, then, in this order and with case, every "&quot;" by two
// double quotes, "," by "，", "&lt;" by "<", "&gt;" by ">", "&amp;nbsp;" by a space,
// "&amp;ldquo;" by "“", "&amp;rdquo;" by "”", "&amp;hellip;" by "…", and every CR LF pair
// removed.
//
// Quotes are doubled first, before "&quot;" adds doubled ones, so that every quote of the result
// is doubled whichever form the answer used: a CDATA description's raw quotes would otherwise end
// the field early, and doubling at the end could no longer tell a raw quote pair (as in alt="")
// from a decoded "&quot;". A description written with entities carries no raw quotes and comes
// out exactly as the replacements alone make it; the picture patterns, which expect doubled
// quotes, then see the tags of both forms alike.
std::string rewrittenDescription(std::string_view desc);

}  // namespace tavelund
