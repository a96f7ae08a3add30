#pragma once
// The crawler threads of shop and category crawls: each claims result pages one at a time,
// fetches and reads them, and appends their rows to the item list.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/CollectionMode.h"
#include "collect/ShopCrawl.h"
#include "core/CancelToken.h"
#include "core/FrontEnd.h"
#include "core/ItemList.h"
#include "net/Transfers.h"

namespace tavelund {

// How far the current crawl is: its result pages read of its page count.
struct CrawlProgress {
    int crawlNumber = 0;  // counts the crawls started, from 1; 0 before the first
    int pagesDone = 0;
    int pageCount = 0;
};

class ShopCrawler {
public:
    static constexpr int kThreadCount = 5;

    // Everything referred to must outlive the crawler. `marketplaceItemHost` makes the item
    // addresses; `mode` is read on every page; the pages are fetched through `transfers`.
    ShopCrawler(ItemList& items, OperationLog& log, const CollectionModeState& mode,
                Transfers& transfers, std::string marketplaceItemHost);
    // Cancels and joins every thread: none outlives the crawler.
    ~ShopCrawler();
    ShopCrawler(const ShopCrawler&) = delete;
    ShopCrawler& operator=(const ShopCrawler&) = delete;

    // Makes `crawl` the current crawl with no page claimed yet and starts five more threads,
    // numbered 1 to 5; returns at once. Threads still running from an earlier crawl go on with
    // this crawl's pages. Does nothing once cancelled.
    void start(ShopCrawl crawl);

    // For shut-down, and for good: running fetches give up at once, and every thread leaves
    // without another row or log line.
    void cancel();
    // Raised by cancel(); the recognition's fetches watch it too.
    const CancelToken& cancelToken() const { return cancel_; }

    // Blocks until every thread started so far has ended.
    void waitUntilIdle();

    // The current crawl's pages read so far; from any thread.
    CrawlProgress progress();

private:
    struct Claim {
        std::shared_ptr<const ShopCrawl> crawl;
        int page = 0;
    };

    // Hands out the current crawl's next page, in one step under the lock, so each page goes to
    // exactly one thread; nothing when every page is claimed or the crawler is cancelled.
    std::optional<Claim> claimPage();
    // Counts a claimed page as processed; true for the one call that completes the current
    // crawl: all its pages claimed and no page of any crawl still being processed.
    bool finishPage(const ShopCrawl& crawl);
    void run(int threadNumber);
    void threadEnded();

    ItemList& items_;
    OperationLog& log_;
    const CollectionModeState& mode_;
    Transfers& transfers_;
    const std::string marketplaceItemHost_;
    CancelToken cancel_;

    std::mutex mutex_;  // everything below
    std::condition_variable idle_;
    std::shared_ptr<const ShopCrawl> crawl_;  // the current crawl's values, replaced whole
    int pagesClaimed_ = 0;                    // of the current crawl
    bool crawlCompleted_ = false;             // its completion line is written
    CrawlProgress progress_;                  // of the current crawl
    int pagesInFlight_ = 0;                   // claimed and not yet processed, of any crawl
    int runningThreads_ = 0;
    std::vector<std::jthread> threads_;
    std::vector<std::thread::id> endedThreads_;  // ended, not yet joined
};

}  // namespace tavelund
