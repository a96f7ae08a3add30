#pragma once
// The picture hosts "img.taobaocdn.localhost" and "img.shoppics.localhost": every picture the
// catalogue names, at its path and query (percent-decoded, GBK bytes read as GBK, as clients
// encode Chinese characters), as the catalogue's answer for it says: its bytes
// (Catalogue::pictureBytes), a 404 page, or an empty body. Unknown addresses answer 404. With
// `pictureFaultEvery` N, every N-th picture answer is a fault instead: a reset, a 404 page, a body
// without end, a body cut half way, in turn. `extraDelay` is added to the server's latency for
// every picture answer (negative: less of it), so pictures may come at a latency of their own.

#include <chrono>
#include <optional>

#include "Catalogue.h"
#include "MarketState.h"
#include "Site.h"

namespace tavelund::sandbox {

class PictureSite : public Site {
public:
    PictureSite(const Catalogue& catalogue, MarketState& state,
                std::chrono::milliseconds extraDelay = {})
        : catalogue_(catalogue), state_(state), extraDelay_(extraDelay) {}

    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

private:
    Response pictureAnswer(const Request& request);
    // The fault due for this answer, if any.
    std::optional<PictureFault> dueFault();

    const Catalogue& catalogue_;
    MarketState& state_;
    const std::chrono::milliseconds extraDelay_;
};

}  // namespace tavelund::sandbox
