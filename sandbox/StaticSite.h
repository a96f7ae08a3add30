#pragma once
// The host "static.localhost" and its sub-hosts ("jar.static.localhost": the same site under
// another name, for tests that need a host of their own): plain pages and pictures.
//   /index.html     a GBK page with Chinese text
//   /picture.jpg, /picture.png, /picture.gif
//   /cookies        sets "b=2; path=/", "c=; path=/" and "d=4" (no ";")
//   /echo           answers the request body as it came (any method)
//   /redirect?code=C&to=P  a redirect (status C, default 302) to P (default /index.html)
//   /chain/start?to=P  sets "chain=1; path=/" and redirects (302) to P, by default to
//                   /chain/middle, which redirects to /chain/end; that answers "chain=1 came
//                   back" when the request carries the cookie chain=1, else 403 "no cookie"
// Any other path is a 404 page.

#include "Site.h"

namespace tavelund::sandbox {

class StaticSite : public Site {
public:
    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;
};

}  // namespace tavelund::sandbox
