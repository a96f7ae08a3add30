// The crawler's two costs: matching a result page against the page templates (one that matches,
// and pages that match nothing), and the page rate of a whole crawl against the sandbox with
// network latency.

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <thread>

#include "collect/ItemCollector.h"
#include "collect/ResultPage.h"
#include "sandbox/Marketplace.h"
#include "sandbox/RequestLog.h"
#include "sandbox/Server.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace {

using namespace tavelund;

// A "新天猫" result page of about 300 KB: the last of the four templates is the one that matches,
// so the three before it search the whole region in vain first. Each item block carries what
// such a page carries besides the link and the price: picture, sales, rating and promotion text.
std::string tmallResultPage(std::size_t targetBytes) {
    const std::string head = utf8ToGbk(
        "<html><head><title>天猫旗舰店</title></head><body><div class=\"filter\">排序："
        "<a href=\"?orderType=hotsell\">人气</a></div><div class=\"J_TItems\">\n");
    const std::string tail = utf8ToGbk(
        "</div><div class=\"pagination\"><b class=\"ui-page-s-len\">1/50</b> 到第"
        "<input size=\"3\">页</div></body></html>\n");
    const std::string promotion = utf8ToGbk(
        "<div class=\"promo\">满299减30 全场包邮 七天无理由退换 正品保障 顺丰速运 "
        "限时折扣 新品上市 会员专享 积分抵现 预售定金膨胀</div>\n");
    std::string page = head;
    for (int n = 0; page.size() + tail.size() < targetBytes; ++n) {
        const std::string id = std::to_string(520000000 + n);
        const std::string link = "//detail.tmall.example/item.htm?id=" + id + "&rn=a7f3&abbucket=3";
        page +=
            "<dl class=\"item\" data-id=\"" + id + "\">\n<dt class=\"photo\"><a href=\"" + link +
            "\" target=\"_blank\"><img alt=\"\" data-ks-lazyload=\"//img.example/bao/uploaded/"
            "i4/" +
            id +
            "/TB2xJ7mbVXXXXXXXXXXXXXXXXXX.jpg_180x180.jpg\"></a></dt>\n"
            "<dd class=\"detail\">\n<a class=\"item-name\" data-spm-anchor-id=\"a220o.1000855."
            "0.0\" href=\"" +
            link + "\" target=\"_blank\">" +
            utf8ToGbk("2024春季新款韩版宽松显瘦百搭针织开衫外套女 ") + id +
            "</a>\n<div class=\"attribute\"><div class=\"cprice-area\"><span class=\"symbol\">"
            "&yen;</span><span class=\"c-price\">" +
            std::to_string(100 + n % 400) + ".00 </span></div>\n<div class=\"sale-area\">" +
            utf8ToGbk("总销量：") + "<span class=\"sale-num\">" + std::to_string(n * 7 % 5000) +
            "</span></div></div>\n</dd>\n<dd class=\"rates\"><div class=\"title\"><h4>" +
            utf8ToGbk("评价: ") + "<a href=\"" + link +
            "&on_comment=1\" target=\"_blank\">"
            "<span>" +
            std::to_string(n * 3 % 900) + "</span></a></h4></div></dd>\n" + promotion + "</dl>\n";
    }
    return page + tail;
}

// Reads `page` as a crawler thread does, the region cut out and the templates tried in turn.
void readResultPage(benchmark::State& state, const std::string& page) {
    const ResultPageReader reader;
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<ItemListRow> found =
            reader.read(resultRegion(page), "item.example").valueOr({});
        rows = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["page_KiB"] = static_cast<double>(page.size()) / 1024;
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ResultPageWorstOrder(benchmark::State& state) {
    readResultPage(state, tmallResultPage(300 * 1024));
}
BENCHMARK(BM_ResultPageWorstOrder)->Unit(benchmark::kMillisecond);

// 667 KB of listings that each open as "新天猫" does and miss it by one attribute value, so the
// pattern starts at every listing and never completes.
void BM_ResultPageMatchingNothing(benchmark::State& state) {
    readResultPage(
        state, replaceAll(tmallResultPage(667 * 1024), "target=\"_blank\"", "target=\"_self\""));
}
BENCHMARK(BM_ResultPageMatchingNothing)->Unit(benchmark::kMillisecond);

// The same page with one "新天猫" opening at its top and none after: one listing of 667 KB, full of
// the texts the pattern's gaps stop at.
void BM_ResultPageOneOpening(benchmark::State& state) {
    std::string page =
        replaceAll(tmallResultPage(667 * 1024), "target=\"_blank\"", "target=\"_self\"");
    page = replaceAll(page, "class=\"item-name\"", "class=\"item-title\"");
    page = replaceAll(page, "<div class=\"J_TItems\">",
                      "<div class=\"J_TItems\"><a class=\"item-name\" ");
    readResultPage(state, page);
}
BENCHMARK(BM_ResultPageOneOpening)->Unit(benchmark::kMillisecond);

// A log that notes when the crawl starts: the page-count line comes just before the threads do.
class StartLog : public OperationLog {
public:
    void append(std::string line) override {
        static const std::string kStarting = utf8ToGbk("宝贝页码从第");
        if (containsText(line, kStarting)) {
            started = std::chrono::steady_clock::now();
        }
    }
    std::chrono::steady_clock::time_point started;
};

// The sandbox's marketplace in this process, every answer 20 ms late.
class LocalSandbox {
public:
    explicit LocalSandbox(std::chrono::milliseconds latency)
        : log_(""),
          context_{[this](const sandbox::Request& r) { return marketplace_.answer(r); }, log_,
                   latency},
          server_(io_, 0, context_),
          thread_([this] { io_.run(); }) {}
    ~LocalSandbox() {
        io_.stop();
        thread_.join();
    }
    unsigned short port() const { return server_.port(); }

private:
    boost::asio::io_context io_;
    sandbox::Marketplace marketplace_{sandbox::SandboxOptions{}};
    sandbox::RequestLog log_;
    sandbox::ServerContext context_;
    sandbox::Server server_;
    std::thread thread_;
};

void BM_Crawl50PagesAt20msLatency(benchmark::State& state) {
    constexpr int kPages = 50;
    const LocalSandbox sandbox(std::chrono::milliseconds(20));
    const std::string port = std::to_string(sandbox.port());
    const std::string address =
        "http://normal.localhost:" + port + "/search.htm?search=y&scid=50&viewType=grid";
    std::size_t rows = 0;
    for (auto _ : state) {
        ItemList items;
        StartLog log;
        ItemCollector collector({items, log, "item.localhost:" + port, "detail.localhost"});
        collector.mode().selectCollectionMode(CollectionMode::List);
        collector.addToList(CollectionMode::List, address);
        collector.waitUntilIdle();
        const std::chrono::duration<double> crawl = std::chrono::steady_clock::now() - log.started;
        state.SetIterationTime(crawl.count());
        rows = items.size();
    }
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(kPages), benchmark::Counter::kIsIterationInvariantRate);
    // Five threads, each waiting 20 ms for every page: at best 250 pages a second.
    state.counters["bound_pages_per_s"] = 5.0 / 0.020;
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Crawl50PagesAt20msLatency)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
