// The export engine's own CPU time for one item, without the network and without pictures: the
// load of the gateway answer, the refusal check, the item record with the price and stock rules
// and the replacement pairs, the description passed through its replacements, and the package
// line. Goal: under 1 ms per item.

#include <benchmark/benchmark.h>

#include <string>

#include "ItemAnswer.h"
#include "api/XmlDocument.h"
#include "export/DataPackage.h"
#include "export/ItemRecord.h"
#include "export/SellerRules.h"
#include "text/Encoding.h"

namespace {

class NullLog : public tavelund::OperationLog {
public:
    void append(std::string) override {}
};

tavelund::ExportOptions busyOptions() {
    tavelund::ExportOptions options{
        .adjustPrice = true,
        .pricePercent = std::string("110"),
        .priceDecimals = std::string("2"),
        .unifyStock = true,
        .stockValue = std::string("100"),
        .replacements = {{{tavelund::utf8ToGbk("韩版"), tavelund::utf8ToGbk("欧美")},
                          {tavelund::utf8ToGbk("纯棉"), tavelund::utf8ToGbk("全棉")},
                          {"taobaocdn", "example"}}}};
    return options;
}

void BM_ExportItemWithoutPictures(benchmark::State& state) {
    const std::string answer = tavelund::bench::itemAnswer();
    const tavelund::OptionsSnapshot options(busyOptions());
    NullLog log;
    const tavelund::DataPackage package(log, "detail.tmall.com");
    tavelund::XmlDocument document;  // one per worker, reused for every item
    for (auto _ : state) {
        if (!document.load(answer)) {
            state.SkipWithError("the answer does not load");
            break;
        }
        benchmark::DoNotOptimize(document.text("@1/msg"));
        tavelund::ItemRecord record = tavelund::ItemRecord::read(document, 5, options);
        record.desc = tavelund::applyReplacements(document.text("item_get_response/item/desc"),
                                                  options.exportOptions());
        const std::string line = package.buildLine(record, "26123456789", 5);
        benchmark::DoNotOptimize(line.data());
    }
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_ExportItemWithoutPictures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
