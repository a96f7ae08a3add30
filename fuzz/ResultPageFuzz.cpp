// A crawler thread's reading of a result page over any bytes: the result region and the four
// templates. Every row has an id and the item address made from it; a failure has its reason.

#include "FuzzCheck.h"
#include "collect/ResultPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tavelund::ResultPageReader reader;
    constexpr std::string_view kHost = "item.localhost";
    const std::string_view page = tavelund::fuzz::bytesOf(data, size);
    const std::string_view region = tavelund::resultRegion(page);
    if (!region.empty()) {
        FUZZ_CHECK(region.data() >= page.data() &&
                   region.data() + region.size() <= page.data() + page.size());
    }
    const tavelund::Result<std::vector<tavelund::ItemListRow>> rows = reader.read(region, kHost);
    // The engine may give up on a page built to be hard; it then says why.
    FUZZ_CHECK(rows || !rows.reason().empty());
    for (const tavelund::ItemListRow& row : rows.valueOr({})) {
        FUZZ_CHECK(!row.itemId.empty());
        FUZZ_CHECK(row.address == "http://" + std::string(kHost) + "/item.htm?id=" + row.itemId);
    }
    return 0;
}
