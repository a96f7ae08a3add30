#pragma once
// The picture hosts "img.taobaocdn.localhost" and "img.shoppics.localhost": every picture the
// catalogue names, at its path and query (percent-decoded, GBK bytes read as GBK, as clients
// encode Chinese characters), as bytes of its own (Catalogue::pictureBytes). Unknown addresses
// and pictures the catalogue marks as not served answer 404.

#include "Catalogue.h"
#include "Site.h"

namespace tavelund::sandbox {

class PictureSite : public Site {
public:
    explicit PictureSite(const Catalogue& catalogue) : catalogue_(catalogue) {}

    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

private:
    const Catalogue& catalogue_;
};

}  // namespace tavelund::sandbox
