#include "export/PictureWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelund {
namespace {

// Writes come out in the order they were handed over, each future tells its own outcome, and a
// writer that goes away first writes what it was given.
TEST(PictureWriterTest, WritesInOrderAndFinishesWhatItWasGiven) {
    std::vector<int> written;
    PendingWrites pending;
    {
        PictureWriter writer;
        for (int i = 0; i < 200; ++i) {
            std::future<Status> done = writer.post([&written, i]() -> Status {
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
    ASSERT_EQ(written.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(written[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
}  // namespace tavelund
