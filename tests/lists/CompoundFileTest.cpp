/*
 * Builds compound files around a single stream and reads them back with CompoundFileReader, once
 * at the smallest sizes and once large enough to need DIFAT sectors.
 */
#include "lists/CompoundFile.h"

#include <gtest/gtest.h>

#include "lists/CompoundFileReader.h"

namespace tavelund {
namespace {

TEST(CompoundFileTest, ASmallStreamIsPaddedOutOfTheMiniStream) {
    const std::string file = compoundFileWithStream("Workbook", "abc");
    // Header, one FAT sector, one directory sector, eight stream sectors.
    EXPECT_EQ(file.size(), 11u * 512);
    testing::CompoundFileReader reader(file);
    // The stream is padded to 4096 bytes, 3 + 4093, the size from which the format keeps a stream
    // in ordinary sectors.
    EXPECT_EQ(reader.stream("Workbook"), "abc" + std::string(4093, '\0'));
    EXPECT_EQ(reader.stream("Other"), std::nullopt);
}

TEST(CompoundFileTest, AStreamBeyondTheHeadersFatListGetsDifatSectors) {
    // 8 MiB fill 16384 sectors, whose entries alone take 128 FAT sectors at 128 each. That is past
    // the header's 109, and one DIFAT sector covers up to 236.
    std::string content(8 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        // i * 7 alone repeats every 256 bytes and would make all sectors alike; adding the sector
        // number makes swapped neighbours show.
        content[i] = static_cast<char>(i * 7 + i / 512);
    }
    testing::CompoundFileReader reader(compoundFileWithStream("Workbook", content));
    EXPECT_GT(reader.fatSectorCount(), 109u);
    EXPECT_EQ(reader.difatSectorCount(), 1u);
    // Compared as a bool, so that a mismatch does not print megabytes.
    EXPECT_TRUE(reader.stream("Workbook") == content);
}

}  // namespace
}  // namespace tavelund
