#pragma once
// The marketplace's item pages at "item.localhost" (tests set it as the item host):
//   /item.htm?id=N   for an item some shop lists (ShopCatalogue.h): a GBK page whose script holds
//                    `itemId:"N",` and whose <title> is the item's title
//   /item.htm?id=1   a page with `itemId:"1",` and an empty <title>
// Any other id or path is a 404 page without an item id.

#include "Site.h"

namespace tavelund::sandbox {

class ItemPageSite : public Site {
public:
    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;
};

}  // namespace tavelund::sandbox
