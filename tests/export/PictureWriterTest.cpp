#include "export/PictureWriter.h"

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <string>
#include <vector>

namespace tavelund {
namespace {

// Every write handed over is written once, by the writing thread or by its waiter, each wait
// tells its own outcome, and a writer that goes away first writes what it was given.
TEST(PictureWriterTest, WritesEachOnceAndFinishesWhatItWasGiven) {
    std::mutex mutex;
    std::vector<int> written;
    PendingWrites pending;
    {
        PictureWriter writer;
        for (int i = 0; i < 200; ++i) {
            PictureWriter::Written done = writer.post([&, i]() -> Status {
                std::lock_guard lock(mutex);
                written.push_back(i);
                return i == 7 ? Status(Failure{"disk full"}) : Status();
            });
            if (i < 10) {
                pending.add("picture", std::to_string(i), std::move(done));
            }
        }
        const Status first = pending.wait();
        EXPECT_EQ(first.reason(), "picture 7 could not be written: disk full");
        EXPECT_TRUE(pending.wait());  // nothing left
    }
    std::ranges::sort(written);
    ASSERT_EQ(written.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(written[static_cast<std::size_t>(i)], i);
    }
}

// A worker whose file waits behind another's writes it itself rather than wait for the thread.
TEST(PictureWriterTest, AWaiterWritesItsOwnFileWhileTheThreadIsBusy) {
    PictureWriter writer;
    std::latch slowBegun(1);
    std::latch slowMayEnd(1);
    PictureWriter::Written slow = writer.post([&] {
        slowBegun.count_down();
        slowMayEnd.wait();
        return Status();
    });
    slowBegun.wait();
    bool mine = false;
    PictureWriter::Written own = writer.post([&mine] {
        mine = true;
        return Status(Failure{"no space"});
    });
    EXPECT_EQ(own.wait().reason(), "no space");
    EXPECT_TRUE(mine);
    slowMayEnd.count_down();
    EXPECT_TRUE(slow.wait());
    writer.drain();
}

}  // namespace
}  // namespace tavelund
