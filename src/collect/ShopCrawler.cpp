/*
 * Runs crawls on background threads that share one current crawl and a page counter under a single
 * mutex. Each thread loops in run: claimPage hands it a page number, readPage fetches the page and
 * appends its rows, and finishPage tells one thread that the work is complete, which then logs the
 * result and tells the watcher. A claim holds its crawl by shared pointer, so a page in progress
 * keeps counting for its own crawl after start has replaced the current one.
 */
#include "collect/ShopCrawler.h"

#include <algorithm>
#include <iterator>

#include "collect/PageText.h"
#include "collect/ResultPage.h"
#include "net/HttpEngine.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
ShopCrawler::ShopCrawler(ItemList& items, OperationLog& log, const CollectionModeState& mode,
                         Transfers& transfers, std::string marketplaceItemHost,
                         CollectionWatcher* watcher)
    : items_(items),
      log_(log),
      mode_(mode),
      transfers_(transfers),
      marketplaceItemHost_(std::move(marketplaceItemHost)),
      watcher_(watcher) {}

ShopCrawler::~ShopCrawler() {
    cancel();
    // Declared outside the locked block: a thread takes the mutex in threadEnded before it ends,
    // so joining under the lock would deadlock.
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    // The threads are joined as `threads` goes, outside the lock they need to end.
}

void ShopCrawler::start(ShopCrawl crawl, std::string address) {
    std::vector<std::jthread> ended;  // joined as it goes, outside the lock
    {
        std::lock_guard lock(mutex_);
        if (cancel_.cancelled()) {
            return;
        }
        // Threads of earlier crawls that have ended are joined here, so they do not pile up.
        const auto firstEnded =
            std::partition(threads_.begin(), threads_.end(), [this](const std::jthread& thread) {
                return std::ranges::find(endedThreads_, thread.get_id()) == endedThreads_.end();
            });
        std::move(firstEnded, threads_.end(), std::back_inserter(ended));
        threads_.erase(firstEnded, threads_.end());
        endedThreads_.clear();

        crawl_ = std::make_shared<Crawl>(std::move(crawl), ++crawlsStarted_, std::move(address),
                                         mode_.current() == CollectionMode::List ? "list" : "shop");
        pagesClaimed_ = 0;
        crawlCompleted_ = false;
        // The new threads block in claimPage until this lock is released, so none can lower
        // runningThreads_ before it has been raised for it.
        for (int threadNumber = 1; threadNumber <= kThreadCount; ++threadNumber) {
            threads_.emplace_back([this, threadNumber] { run(threadNumber); });
            ++runningThreads_;
        }
    }
}

void ShopCrawler::cancel() {
    cancel_.cancel();
}

void ShopCrawler::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return runningThreads_ == 0; });
}

std::optional<ShopCrawler::Claim> ShopCrawler::claimPage() {
    std::lock_guard lock(mutex_);
    if (cancel_.cancelled() || !crawl_ || pagesClaimed_ >= crawl_->values.pageCount) {
        return std::nullopt;
    }
    ++pagesInFlight_;
    // The counter is raised before use, so pages run from 1: a count of 3 gives 1, 2, 3 and then
    // nothing.
    return Claim{crawl_, ++pagesClaimed_};
}

bool ShopCrawler::finishPage() {
    std::lock_guard lock(mutex_);
    --pagesInFlight_;
    // The last page claimed need not be the last one finished, so pages in flight are checked as
    // well. The flag keeps a later call from reporting completion again.
    if (crawlCompleted_ || pagesClaimed_ < crawl_->values.pageCount || pagesInFlight_ > 0) {
        return false;
    }
    crawlCompleted_ = true;
    return true;
}

CrawlProgress ShopCrawler::progress() const {
    std::lock_guard lock(mutex_);
    if (!crawl_) {
        return {};
    }
    // The counters are atomics that threads raise without this lock, so the values may stem from
    // slightly different moments.
    return {crawl_->number, crawl_->values.pageCount, crawl_->pagesDone.load(),
            crawl_->pagesFailed.load(), crawl_->rows.load()};
}

Status ShopCrawler::readPage(const Claim& claim, int threadNumber, const ResultPageReader& reader) {
    const ShopCrawl& crawl = claim.crawl->values;
    // Read on every page: after a switch to single-item mode nothing more is fetched.
    const std::string address = pageAddress(mode_.current(), crawl, claim.page);
    // A page without an address counts as read, not as failed, so the crawl still runs to its end
    // after a mode switch.
    if (address.empty()) {
        log_.write(systemText(Text::CrawlReading, threadNumber, claim.page, crawl.pageCount));
        log_.write(systemText(Text::CrawlRead, threadNumber, items_.size()));
        return {};
    }
    const Result<HttpAnswer> answer = HttpEngine::fetch(transfers_, address, &cancel_);
    // Tested before anything is logged, because a cancelled fetch must leave no line.
    if (cancel_.cancelled()) {
        return Failure{"stopped"};
    }
    log_.write(systemText(Text::CrawlReading, threadNumber, claim.page, crawl.pageCount));
    Status read = answer.status();
    std::vector<ItemListRow> rows;
    if (read && !isSuccessStatus(answer->status)) {
        read = Failure{"HTTP " + std::to_string(answer->status)};
    } else if (read) {
        // resultRegion returns a view into the temporary string from pageText, which lives until
        // this whole expression ends. Keeping the region in a variable of its own would leave it
        // dangling.
        Result<std::vector<ItemListRow>> found = reader.read(
            resultRegion(pageText(answer->body, answer->headers)), marketplaceItemHost_);
        read = found.status();
        rows = std::move(found).valueOr({});
        // An empty result is a failure, so that an unknown layout shows up in the log and in the
        // count of failed pages.
        if (read && rows.empty()) {
            read = Failure{"no item found on the page (a page layout of no known template)"};
        }
    }
    if (!read) {
        log_.write(systemText(Text::CrawlPageFailed, threadNumber, claim.page, crawl.pageCount,
                              address, utf8ToGbk(read.reason())));
        return read;
    }
    claim.crawl->rows += static_cast<int>(rows.size());
    // Copied before the rows are moved into the list below, and only when a watcher will want
    // them. The lock is needed because several threads add to the same crawl.
    if (watcher_ != nullptr) {
        std::lock_guard lock(claim.crawl->foundMutex);
        claim.crawl->found.insert(claim.crawl->found.end(), rows.begin(), rows.end());
    }
    claim.crawl->alreadyListed += static_cast<int>(items_.appendNew(std::move(rows)));
    log_.write(systemText(Text::CrawlRead, threadNumber, items_.size()));
    return {};
}

void ShopCrawler::logCompletion(const Crawl& crawl) {
    log_.write(systemText(Text::CrawlDone, items_.size()));
    if (const int listed = crawl.alreadyListed.load(); listed > 0) {
        log_.write(systemText(Text::ItemsAlreadyListed, listed));
    }
    const int failed = crawl.pagesFailed.load();
    if (failed == 0) {
        return;
    }
    const int rows = crawl.rows.load();
    const int pagesRead = crawl.values.pageCount - failed;
    // What the shop said it holds, or else as many per failed page as the pages that came gave.
    const int missing = crawl.values.itemCount >= 0
                            ? std::max(0, crawl.values.itemCount - rows)
                            : failed * (pagesRead > 0 ? (rows + pagesRead - 1) / pagesRead : 0);
    log_.write(systemText(Text::CrawlPagesFailed, failed, missing));
}

void ShopCrawler::tellWatcher(Crawl& crawl) {
    if (watcher_ == nullptr) {
        return;
    }
    // Held through the call, so the watcher runs on a crawler thread with this mutex locked. The
    // rows are moved out and the crawl keeps none.
    std::lock_guard lock(crawl.foundMutex);
    watcher_->collectionEnded(
        {crawl.address, crawl.kind, std::move(crawl.found), crawl.pagesFailed.load() == 0});
}

void ShopCrawler::run(int threadNumber) {
    const ResultPageReader reader;
    while (const std::optional<Claim> claim = claimPage()) {
        const Status read = readPage(*claim, threadNumber, reader);
        // A cancelled page is left uncounted; claimPage hands out nothing more from then on.
        if (cancel_.cancelled()) {
            break;
        }
        if (!read) {
            ++claim->crawl->pagesFailed;
        }
        // Both counters are raised before finishPage, so the thread that reports completion sees
        // this page's outcome included.
        ++claim->crawl->pagesDone;
        if (finishPage()) {
            logCompletion(*claim->crawl);
            tellWatcher(*claim->crawl);
        }
    }
    threadEnded();
}

void ShopCrawler::threadEnded() {
    // The count and the id change under one lock, so start finds each thread either still running
    // or ready to be joined.
    std::lock_guard lock(mutex_);
    --runningThreads_;
    endedThreads_.push_back(std::this_thread::get_id());
    idle_.notify_all();
}

}  // namespace tavelund
