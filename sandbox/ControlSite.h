#pragma once
// "control.localhost": changes the market state while the sandbox runs, so that one sandbox
// serves many test cases. Each path answers "ok", or 400 on a bad value.
//   /refuse?app_key=K&calls=N[&msg=M]  the gateway refuses K's next N calls (code 7, msg M,
//                                      default "App Call Limited"; a blank M makes an error
//                                      that clients do not take for a refusal); N = 0 ends it
//   /malformed?every=N                 every N-th item answer broken (0: none)
//   /config?answer=credentials|empty|error   what the configuration server answers
//   /reset                             back to what the switches set at start
//   /items                             the catalogue's item ids, one per line (for scripts)

#include "Catalogue.h"
#include "MarketState.h"
#include "Site.h"

namespace tavelund::sandbox {

class ControlSite : public Site {
public:
    ControlSite(const Catalogue& catalogue, MarketState& state)
        : catalogue_(catalogue), state_(state) {}

    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

private:
    const Catalogue& catalogue_;
    MarketState& state_;
};

// "credentials", "empty" or "error"; false for anything else.
bool readConfigAnswer(std::string_view text, ConfigAnswer& answer);

}  // namespace tavelund::sandbox
