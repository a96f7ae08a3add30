#pragma once
// Cookies read from a response header block, as both the HTTP engine and the COM request report
// them to their callers.

#include <string>
#include <string_view>

namespace tavelund {

// Appends the name=value pair of every "Set-Cookie" line of `headerBlock` to `cookies`, in header
// order, joined by "; ". The attributes after the first ";" are dropped; a cookie with an empty
// value and a line without any ";" add nothing; nothing is merged or de-duplicated.
void appendSetCookies(std::string& cookies, std::string_view headerBlock);

}  // namespace tavelund
