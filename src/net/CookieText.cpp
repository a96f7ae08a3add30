/*
 * Collects cookie pairs as text, without a list of names, so successive header blocks can add to
 * one string.
 */
#include "net/CookieText.h"

#include "net/HeaderText.h"
#include "text/GbkText.h"

namespace tavelund {

void appendSetCookies(std::string& cookies, std::string_view headerBlock) {
    if (!containsText(headerBlock, "Set-Cookie:")) {
        return;
    }
    forEachHeaderLine(headerBlock, [&cookies](std::string_view line) {
        if (!containsText(line, "Set-Cookie") || textBetween(line, "=", ";").empty()) {
            return;
        }
        // Text the caller passed in counts too: "a=1" becomes "a=1; b=2".
        if (!cookies.empty()) {
            cookies += "; ";
        }
        cookies += trimSpaces(textBetween(line, "Set-Cookie:", ";"));
    });
}

}  // namespace tavelund
