/*
 * Decodes a whole compound file held in memory. The constructor checks the header, gathers the
 * numbers of the FAT sectors from the header and then from the DIFAT chain, and joins those
 * sectors into one table. Stream lookups come after that and follow chains through the table,
 * first for the directory and then for the stream's own data. Failures are reported without
 * stopping the test, and reading goes on with zeros or empty views.
 */
#pragma once
// A small reader of compound files for the tests: header, FAT (with the DIFAT sectors beyond the
// header's list), directory, and the streams at the root. Anything malformed fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelund::testing {

// Little-endian: the bytes 09 08 give 0x0809. The casts to unsigned char keep bytes from 0x80 up
// from being sign-extended into the high half.
inline std::uint16_t readUint16(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) {
        ADD_FAILURE() << "read past the end at " << at;
        return 0;
    }
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

inline std::uint32_t readUint32(std::string_view bytes, std::size_t at) {
    // The high half is widened before the shift, because a uint16_t promotes to int and a value
    // from 0x8000 up would not fit there.
    return readUint16(bytes, at) | static_cast<std::uint32_t>(readUint16(bytes, at + 2)) << 16;
}

class CompoundFileReader {
public:
    static constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

    explicit CompoundFileReader(std::string bytes) : bytes_(std::move(bytes)) {
        EXPECT_EQ(bytes_.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        EXPECT_EQ(readUint16(bytes_, 26), 3) << "major version";
        EXPECT_EQ(readUint16(bytes_, 30), 9) << "sector shift: 512-byte sectors";
        const std::uint32_t fatSectors = readUint32(bytes_, 44);
        std::vector<std::uint32_t> fatIds;
        // The header has room for 109 FAT sector numbers, at offsets 76 to 511; further ones come
        // from DIFAT sectors.
        for (std::uint32_t i = 0; i < fatSectors && i < 109; ++i) {
            fatIds.push_back(readUint32(bytes_, 76 + 4 * i));
        }
        std::uint32_t difat = readUint32(bytes_, 68);
        for (std::uint32_t d = 0; d < difatSectorCount(); ++d) {
            const std::string_view entries = sector(difat);
            // A DIFAT sector holds 127 FAT sector numbers, and its last four bytes, at 508, name
            // the next DIFAT sector. The size check stops before the unused entries of the last
            // one.
            for (std::uint32_t k = 0; k < 127 && fatIds.size() < fatSectors; ++k) {
                fatIds.push_back(readUint32(entries, 4 * k));
            }
            difat = readUint32(entries, 508);
        }
        // This holds for a file without DIFAT sectors too: the loop does not run, so the header
        // itself must hold the end mark.
        EXPECT_EQ(difat, kEndOfChain) << "end of the DIFAT chain";
        EXPECT_EQ(fatIds.size(), fatSectors);
        for (std::uint32_t id : fatIds) {
            const std::string_view entries = sector(id);
            for (std::size_t k = 0; k < 128; ++k) {
                fat_.push_back(readUint32(entries, 4 * k));
            }
        }
    }

    std::uint32_t difatSectorCount() const { return readUint32(bytes_, 72); }
    std::uint32_t fatSectorCount() const { return readUint32(bytes_, 44); }

    // The stream `name` among the directory's entries, or nothing.
    std::optional<std::string> stream(std::string_view name) const {
        // Entries are scanned in stored order, without following the directory's tree links, and
        // the first match wins.
        const std::string directory = chainBytes(readUint32(bytes_, 48));
        for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
            const std::string_view entry = std::string_view(directory).substr(at, 128);
            if (entry[66] == 2 && entryName(entry) == name) {
                // A chain yields whole sectors, so the size at 120 cuts off the padding of the
                // last one. Data is looked up in the FAT alone, so the stream must lie in ordinary
                // sectors.
                return chainBytes(readUint32(entry, 116)).substr(0, readUint32(entry, 120));
            }
        }
        return std::nullopt;
    }

private:
    static std::string entryName(std::string_view entry) {
        std::string name;
        // The length counts bytes and includes the two-byte terminator: "Workbook" has 18, so the
        // loop stops after k = 14 with eight characters. A length of 0 gives an empty name.
        const std::uint16_t length = readUint16(entry, 64);
        for (std::size_t k = 0; k + 2 < length && k < 62; k += 2) {
            name += static_cast<char>(readUint16(entry, k));
        }
        return name;
    }

    std::string_view sector(std::uint32_t id) const {
        // The header fills the first 512 bytes, so sector 0 starts at 512. The sum is done in
        // size_t so that a large id cannot wrap around in 32 bits.
        const std::size_t at = (std::size_t{id} + 1) * 512;
        if (at + 512 > bytes_.size()) {
            ADD_FAILURE() << "sector " << id << " lies outside the file";
            return {};
        }
        return std::string_view(bytes_).substr(at, 512);
    }

    std::string chainBytes(std::uint32_t id) const {
        std::string bytes;
        for (std::size_t steps = 0; id != kEndOfChain; ++steps) {
            // A sound chain visits each sector at most once, so more steps than the table has
            // entries means a loop.
            if (id >= fat_.size() || steps > fat_.size()) {
                ADD_FAILURE() << "broken chain at sector " << id;
                break;
            }
            bytes.append(sector(id));
            id = fat_[id];
        }
        return bytes;
    }

    std::string bytes_;
    std::vector<std::uint32_t> fat_;
};

}  // namespace tavelund::testing
