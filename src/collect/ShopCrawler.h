#pragma once
// The crawler threads of shop and category crawls: each claims result pages one at a time,
// fetches and reads them, and appends their rows to the item list.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/CollectionMode.h"
#include "collect/ResultPage.h"
#include "collect/ShopCrawl.h"
#include "core/CollectedShop.h"
#include "core/FrontEnd.h"
#include "core/ItemList.h"
#include "net/CancelToken.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// How far the current crawl has come: its pages read (or failed) of its page count, the pages
// that failed (not fetched, an error page, or no item found on it), and the rows it added.
struct CrawlProgress {
    int crawlNumber = 0;  // counts the crawls started, from 1; 0 before the first
    int pageCount = 0;
    int pagesDone = 0;
    int pagesFailed = 0;
    int rows = 0;

    friend bool operator==(const CrawlProgress&, const CrawlProgress&) = default;
};

class ShopCrawler {
public:
    static constexpr int kThreadCount = 5;

    // Everything referred to must outlive the crawler. `marketplaceItemHost` makes the item
    // addresses; `mode` is read on every page; the pages are fetched through `transfers`.
    // `watcher`, when given, is told of every crawl that ended.
    ShopCrawler(ItemList& items, OperationLog& log, const CollectionModeState& mode,
                Transfers& transfers, std::string marketplaceItemHost,
                CollectionWatcher* watcher = nullptr);
    // Cancels and joins every thread: none outlives the crawler.
    ~ShopCrawler();
    ShopCrawler(const ShopCrawler&) = delete;
    ShopCrawler& operator=(const ShopCrawler&) = delete;

    // Makes `crawl` of the typed `address` (GBK, for the watcher) the current crawl with no page
    // claimed yet and starts five more threads, numbered 1 to 5; returns at once. Threads still
    // running from an earlier crawl go on with this crawl's pages. Does nothing once cancelled.
    void start(ShopCrawl crawl, std::string address = {});

    // For shut-down, and for good: running fetches give up at once, and every thread leaves
    // without another row or log line.
    void cancel();
    // Raised by cancel(); the recognition's fetches watch it too.
    const CancelToken& cancelToken() const { return cancel_; }

    // Blocks until every thread started so far has ended.
    void waitUntilIdle();
    // Of the crawl started last; from any thread.
    CrawlProgress progress() const;

private:
    // One crawl: its values, fixed, and what its pages gave.
    struct Crawl {
        Crawl(ShopCrawl values, int number, std::string address, std::string kind)
            : values(std::move(values)),
              number(number),
              address(std::move(address)),
              kind(std::move(kind)) {}
        const ShopCrawl values;
        const int number;
        const std::string address;
        const std::string kind;  // "shop" or "list"
        std::mutex foundMutex;
        std::vector<ItemListRow> found;  // every row its pages gave, listed before or not
        std::atomic<int> pagesDone{0};
        std::atomic<int> pagesFailed{0};
        std::atomic<int> rows{0};
        std::atomic<int> alreadyListed{0};  // rows left out: their items were in the list
    };
    struct Claim {
        std::shared_ptr<Crawl> crawl;
        int page = 0;
    };

    // Fetches and reads one claimed page, adding its rows; why it gave none when it failed.
    Status readPage(const Claim& claim, int threadNumber, const ResultPageReader& reader);
    // The completion line, and when pages failed, the line that says how many and how many
    // items may be missing.
    void logCompletion(const Crawl& crawl);
    // Hands the watcher, when there is one, what the ended crawl found.
    void tellWatcher(Crawl& crawl);

    // Hands out the current crawl's next page, in one step under the lock, so each page goes to
    // exactly one thread; nothing when every page is claimed or the crawler is cancelled.
    std::optional<Claim> claimPage();
    // Counts a claimed page as processed; true for the one call that completes the current
    // crawl: all its pages claimed and no page of any crawl still being processed.
    bool finishPage();
    void run(int threadNumber);
    void threadEnded();

    ItemList& items_;
    OperationLog& log_;
    const CollectionModeState& mode_;
    Transfers& transfers_;
    const std::string marketplaceItemHost_;
    CollectionWatcher* const watcher_;
    CancelToken cancel_;

    mutable std::mutex mutex_;  // everything below
    std::condition_variable idle_;
    std::shared_ptr<Crawl> crawl_;  // the current crawl, replaced whole
    int crawlsStarted_ = 0;
    int pagesClaimed_ = 0;         // of the current crawl
    bool crawlCompleted_ = false;  // its completion line is written
    int pagesInFlight_ = 0;        // claimed and not yet processed, of any crawl
    int runningThreads_ = 0;
    std::vector<std::jthread> threads_;
    std::vector<std::thread::id> endedThreads_;  // ended, not yet joined
};

}  // namespace tavelund
