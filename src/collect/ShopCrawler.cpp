#include "collect/ShopCrawler.h"

#include <algorithm>
#include <iterator>

#include "collect/ResultPage.h"
#include "net/HttpEngine.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

struct Texts {
    std::string thread = utf8ToGbk("  线程：");
    std::string reading = utf8ToGbk("  正在读取宝贝列表 第：  ");
    std::string pageEnd = utf8ToGbk(" 页\r\n");
    std::string read = utf8ToGbk("  读取成功，成功提取了：  ");
    std::string rowsEnd = utf8ToGbk("  个宝贝\r\n");
    std::string completed = utf8ToGbk("  宝贝下载完成 【共提取了：  ");
    std::string completedEnd = utf8ToGbk("  个宝贝】\r\n");
};

const Texts& texts() {
    static const Texts instance;
    return instance;
}

}  // namespace

ShopCrawler::ShopCrawler(ItemList& items, OperationLog& log, const CollectionModeState& mode,
                         std::string marketplaceItemHost)
    : items_(items), log_(log), mode_(mode), marketplaceItemHost_(std::move(marketplaceItemHost)) {}

ShopCrawler::~ShopCrawler() {
    cancel();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void ShopCrawler::start(ShopCrawl crawl) {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        if (cancel_.cancelled()) {
            return;
        }
        // Threads of earlier crawls that have ended are joined here, so they do not pile up.
        const auto firstEnded =
            std::partition(threads_.begin(), threads_.end(), [this](const std::thread& thread) {
                return std::ranges::find(endedThreads_, thread.get_id()) == endedThreads_.end();
            });
        std::move(firstEnded, threads_.end(), std::back_inserter(ended));
        threads_.erase(firstEnded, threads_.end());
        endedThreads_.clear();

        crawl_ = std::make_shared<const ShopCrawl>(std::move(crawl));
        pagesClaimed_ = 0;
        crawlCompleted_ = false;
        for (int threadNumber = 1; threadNumber <= kThreadCount; ++threadNumber) {
            threads_.emplace_back([this, threadNumber] { run(threadNumber); });
            ++runningThreads_;
        }
    }
    for (std::thread& thread : ended) {
        thread.join();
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

bool ShopCrawler::finishPage() {
    std::lock_guard lock(mutex_);
    --pagesInFlight_;
    if (crawlCompleted_ || pagesClaimed_ < crawl_->pageCount || pagesInFlight_ > 0) {
        return false;
    }
    crawlCompleted_ = true;
    return true;
}

void ShopCrawler::run(int threadNumber) {
    const Texts& text = texts();
    const std::string threadText = text.thread + std::to_string(threadNumber);
    const ResultPageReader reader;
    while (const std::optional<Claim> claim = claimPage()) {
        // Read on every page: after a switch to single-item mode nothing more is fetched.
        const std::string address = pageAddress(mode_.current(), *claim->crawl, claim->page);
        const std::string page =
            address.empty() ? std::string() : nulToSpace(HttpEngine::fetch(address, {}, &cancel_));
        if (cancel_.cancelled()) {
            break;
        }
        log_.write(threadText + text.reading + std::to_string(claim->page) + " /" +
                   std::to_string(claim->crawl->pageCount) + text.pageEnd);
        for (ItemListRow& row : reader.read(resultRegion(page), marketplaceItemHost_)) {
            items_.append(std::move(row));
        }
        log_.write(threadText + text.read + std::to_string(items_.size()) + text.rowsEnd);
        if (finishPage()) {
            log_.write(text.completed + std::to_string(items_.size()) + text.completedEnd);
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
