/*
 * Tests that PictureNames builds a name as the MD5 of clock text, title and item id, and still
 * gives distinct names when the clock stands still or several threads draw at once. The clock is
 * passed in as a function, so each test decides what it reads.
 */
#include "export/PictureFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "support/PictureName.h"
#include "text/Md5Text.h"

namespace tavelund {
namespace {

using testing::looksLikePictureName;

TEST(PictureNamesTest, AFreshReadingOfTheClockGivesTheMd5OfTimeTitleAndId) {
    // Each call reads the clock anew, so equal title and id give 1000T42, then 1001T42.
    int tick = 1000;
    PictureNames names([&tick] { return std::to_string(tick++); });
    EXPECT_EQ(names.next("T", "42"), md5Text("1000T42"));
    EXPECT_EQ(names.next("T", "42"), md5Text("1001T42"));
}

TEST(PictureNamesTest, PicturesNamedWithinOneClockReadingStillGetDistinctNames) {
    PictureNames names([] { return std::string("1379988303000"); });
    const std::string first = names.next("T", "42");
    const std::string second = names.next("T", "42");
    EXPECT_EQ(first, md5Text("1379988303000T42"));
    EXPECT_NE(second, first);
    EXPECT_TRUE(looksLikePictureName(second)) << second;

    // A new job starts with an empty set: the first name is the plain one again.
    names.reset();
    EXPECT_EQ(names.next("T", "42"), first);
}

TEST(PictureNamesTest, WorkersNamingAtOnceNeverShareAName) {
    PictureNames names([] { return std::string("1"); });
    constexpr int kWorkers = 5;
    constexpr int kPerWorker = 200;
    // Sized before the threads start: each worker appends to its own list, so the test needs no
    // lock.
    std::vector<std::vector<std::string>> drawn(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&names, &drawn, w] {
            for (int i = 0; i < kPerWorker; ++i) {
                drawn[static_cast<std::size_t>(w)].push_back(names.next("same", "7"));
            }
        });
    }
    // The lists may be read only after every worker has ended.
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::set<std::string> distinct;
    for (const auto& list : drawn) {
        for (const std::string& name : list) {
            EXPECT_TRUE(looksLikePictureName(name));
            distinct.insert(name);
        }
    }
    // 5 workers drawing 200 names from identical input must leave 1000 in the set.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kWorkers * kPerWorker));
}

}  // namespace
}  // namespace tavelund
