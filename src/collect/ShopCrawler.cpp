#include "collect/ShopCrawler.h"

#include <algorithm>
#include <iterator>

#include "collect/ResultPage.h"
#include "net/HttpEngine.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
ShopCrawler::ShopCrawler(ItemList& items, OperationLog& log, const CollectionModeState& mode,
                         Transfers& transfers, std::string marketplaceItemHost)
    : items_(items),
      log_(log),
      mode_(mode),
      transfers_(transfers),
      marketplaceItemHost_(std::move(marketplaceItemHost)) {}

ShopCrawler::~ShopCrawler() {
    cancel();
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    // The threads are joined as `threads` goes, outside the lock they need to end.
}

void ShopCrawler::start(ShopCrawl crawl) {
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

        crawl_ = std::make_shared<const ShopCrawl>(std::move(crawl));
        pagesClaimed_ = 0;
        crawlCompleted_ = false;
        progress_ = {progress_.crawlNumber + 1, 0, crawl_->pageCount};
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
    if (cancel_.cancelled() || !crawl_ || pagesClaimed_ >= crawl_->pageCount) {
        return std::nullopt;
    }
    ++pagesInFlight_;
    return Claim{crawl_, ++pagesClaimed_};
}

CrawlProgress ShopCrawler::progress() {
    std::lock_guard lock(mutex_);
    return progress_;
}

bool ShopCrawler::finishPage(const ShopCrawl& crawl) {
    std::lock_guard lock(mutex_);
    --pagesInFlight_;
    if (&crawl == crawl_.get()) {
        ++progress_.pagesDone;
    }
    if (crawlCompleted_ || pagesClaimed_ < crawl_->pageCount || pagesInFlight_ > 0) {
        return false;
    }
    crawlCompleted_ = true;
    return true;
}

void ShopCrawler::run(int threadNumber) {
    const ResultPageReader reader;
    while (const std::optional<Claim> claim = claimPage()) {
        // Read on every page: after a switch to single-item mode nothing more is fetched.
        const std::string address = pageAddress(mode_.current(), *claim->crawl, claim->page);
        const std::string page =
            address.empty()
                ? std::string()
                : nulToSpace(HttpEngine::fetch(transfers_, address, {}, &cancel_).valueOr({}));
        if (cancel_.cancelled()) {
            break;
        }
        log_.write(
            systemText(Text::CrawlReading, threadNumber, claim->page, claim->crawl->pageCount));
        for (ItemListRow& row : reader.read(resultRegion(page), marketplaceItemHost_)) {
            items_.append(std::move(row));
        }
        log_.write(systemText(Text::CrawlRead, threadNumber, items_.size()));
        if (finishPage(*claim->crawl)) {
            log_.write(systemText(Text::CrawlDone, items_.size()));
        }
    }
    threadEnded();
}

void ShopCrawler::threadEnded() {
    std::lock_guard lock(mutex_);
    --runningThreads_;
    endedThreads_.push_back(std::this_thread::get_id());
    idle_.notify_all();
}

}  // namespace tavelund
