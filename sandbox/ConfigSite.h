#pragma once
// The configuration server at "config.localhost": "/zandle_api//app3.xml" (the path clients
// make by joining "/zandle_api/" and "/app3.xml") and "/zandle_api/app3.xml" answer, after the
// market state, the sandbox's three credentials
//   <apps><app appkey="21000001" appsecret="..."/>...</apps>
// an empty list (a root without children) or a 500 page that is not XML.

#include "MarketState.h"
#include "Site.h"

namespace tavelund::sandbox {

class ConfigSite : public Site {
public:
    explicit ConfigSite(const MarketState& state) : state_(state) {}

    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

private:
    const MarketState& state_;
};

}  // namespace tavelund::sandbox
