/*
 * Builds an OLE2 file in memory around a single stream by appending its parts one after another.
 * The layout is worked out first from the padded stream size, and the sector numbers written
 * afterwards come from it. Header, FAT, DIFAT, directory and stream must therefore be appended in
 * just the order in which the layout numbers them. Numbering starts after the header, so sector n
 * lies at byte (n + 1) * 512.
 */
#include "lists/CompoundFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavelund {
namespace {

constexpr std::size_t kSectorSize = 512;
constexpr std::uint16_t kSectorShift = 9;
constexpr std::uint16_t kMiniSectorShift = 6;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;
// The header has 76 bytes of fields before these entries, and 76 + 109 * 4 fills its 512 bytes
// exactly. They reach 109 * 128 = 13952 sectors, about 7 MB; a larger file needs DIFAT sectors.
constexpr std::uint32_t kHeaderDifatEntries = 109;
// A DIFAT sector's last entry points at the next DIFAT sector.
constexpr std::uint32_t kDifatEntriesPerSector = kIdsPerSector - 1;
constexpr std::size_t kDirectoryEntrySize = 128;

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr std::uint8_t kStorageRoot = 5;
constexpr std::uint8_t kStreamObject = 2;
constexpr std::uint8_t kBlack = 1;

// Rounds up, so a partly filled sector counts as a whole one: 4097 bytes at 512 per sector give 9.
std::uint32_t sectorsFor(std::size_t bytes, std::size_t perSector) {
    return static_cast<std::uint32_t>((bytes + perSector - 1) / perSector);
}

// The file's sectors in order: the FAT, the DIFAT beyond the header's, one directory sector
// (root, stream and two unused entries), then the stream.
struct Layout {
    std::uint32_t fatSectors = 0;
    std::uint32_t difatSectors = 0;
    std::uint32_t streamSectors = 0;

    explicit Layout(std::size_t streamSize) : streamSectors(sectorsFor(streamSize, kSectorSize)) {
        // The FAT covers its own sectors too: grow it until it covers everything.
        for (;;) {
            // A 4096-byte stream takes 8 sectors: the first pass counts 9 with the directory and
            // asks for 1 FAT sector, the second counts 10, still asks for 1 and stops. The counts
            // start at zero and never shrink between passes, so the loop ends at the smallest FAT
            // that fits.
            const std::uint32_t fat = sectorsFor(sectorCount(), kIdsPerSector);
            const std::uint32_t difat =
                fat > kHeaderDifatEntries
                    ? sectorsFor(fat - kHeaderDifatEntries, kDifatEntriesPerSector)
                    : 0;
            if (fat == fatSectors && difat == difatSectors) {
                return;
            }
            fatSectors = fat;
            difatSectors = difat;
        }
    }
    std::uint32_t firstDifat() const { return fatSectors; }
    std::uint32_t directory() const { return fatSectors + difatSectors; }
    std::uint32_t firstStream() const { return directory() + 1; }
    std::uint32_t sectorCount() const { return firstStream() + streamSectors; }
};

std::string header(const Layout& layout) {
    std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');       // class id
    appendUint16(out, 0x003E);  // minor version
    appendUint16(out, 0x0003);  // major version: 512-byte sectors
    appendUint16(out, 0xFFFE);  // little-endian byte order
    appendUint16(out, kSectorShift);
    appendUint16(out, kMiniSectorShift);
    out.append(6, '\0');
    appendUint32(out, 0);  // directory sectors: always 0 in version 3
    appendUint32(out, layout.fatSectors);
    appendUint32(out, layout.directory());
    appendUint32(out, 0);  // transaction signature
    appendUint32(out, kMiniStreamCutoff);
    appendUint32(out, kEndOfChain);  // no mini FAT
    appendUint32(out, 0);
    appendUint32(out, layout.difatSectors > 0 ? layout.firstDifat() : kEndOfChain);
    appendUint32(out, layout.difatSectors);
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i) {
        // The FAT comes first in the file, so its i-th sector is simply sector i.
        appendUint32(out, i < layout.fatSectors ? i : kFreeSector);
    }
    return out;
}

std::string fat(const Layout& layout) {
    // The FAT is written in whole sectors, so it usually has more entries than the file has
    // sectors; the surplus keeps the free mark.
    std::vector<std::uint32_t> next(std::size_t{layout.fatSectors} * kIdsPerSector, kFreeSector);
    std::fill_n(next.begin(), layout.fatSectors, kFatSector);
    std::fill_n(next.begin() + layout.firstDifat(), layout.difatSectors, kDifatSector);
    next[layout.directory()] = kEndOfChain;
    for (std::uint32_t i = 0; i < layout.streamSectors; ++i) {
        const std::uint32_t sector = layout.firstStream() + i;
        // With a 4096-byte stream the directory is sector 1, entries 2 to 8 hold 3 to 9, and entry
        // 9 ends the chain.
        next[sector] = i + 1 < layout.streamSectors ? sector + 1 : kEndOfChain;
    }
    std::string out;
    for (std::uint32_t id : next) {
        appendUint32(out, id);
    }
    return out;
}

// The FAT sectors that the header has no room for, 127 to a sector, the sectors chained.
std::string difat(const Layout& layout) {
    std::string out;
    for (std::uint32_t d = 0; d < layout.difatSectors; ++d) {
        for (std::uint32_t k = 0; k < kDifatEntriesPerSector; ++k) {
            // Goes on where the header's list stops: the first DIFAT sector names FAT sectors 109
            // to 235, the second starts at 236.
            const std::uint32_t fatSector = kHeaderDifatEntries + d * kDifatEntriesPerSector + k;
            appendUint32(out, fatSector < layout.fatSectors ? fatSector : kFreeSector);
        }
        appendUint32(out, d + 1 < layout.difatSectors ? layout.firstDifat() + d + 1 : kEndOfChain);
    }
    return out;
}

std::string directoryEntry(std::string_view name, std::uint8_t type, std::uint32_t child,
                           std::uint32_t start, std::uint32_t size) {
    std::string out;
    for (char c : name) {
        appendUint16(out, static_cast<unsigned char>(c));
    }
    // The name field has a fixed 64 bytes, room for 31 UTF-16 characters and the terminating zero.
    out.resize(64, '\0');
    // Counted in bytes with the terminator: "Root Entry" gives (10 + 1) * 2 = 22.
    appendUint16(out, static_cast<std::uint16_t>((name.size() + 1) * 2));
    appendUint8(out, type);
    appendUint8(out, kBlack);
    appendUint32(out, kNoStream);  // left sibling
    appendUint32(out, kNoStream);  // right sibling
    appendUint32(out, child);
    out.append(16 + 4 + 8 + 8, '\0');  // class id, state bits, creation and change times
    appendUint32(out, start);
    appendUint32(out, size);
    appendUint32(out, 0);  // high half of the size
    return out;
}

std::string unusedDirectoryEntry() {
    std::string out(kDirectoryEntrySize, '\0');
    std::string none;
    for (int i = 0; i < 3; ++i) {
        appendUint32(none, kNoStream);
    }
    // Offset 68 comes after the name (64), its length (2), type and colour (1 each). Left at zero,
    // these fields would refer to entry 0, the root.
    out.replace(68, none.size(), none);  // siblings and child
    return out;
}

}  // namespace

std::string compoundFileWithStream(std::string_view name, std::string_view content) {
    std::string stream(content);
    // This must come before the layout, which counts sectors from the padded size. The directory
    // records that size too, so 1000 bytes of content are read back as 4096, the rest zeros.
    stream.resize(std::max<std::size_t>(stream.size(), kMiniStreamCutoff), '\0');
    const Layout layout(stream.size());

    std::string file = header(layout);
    file += fat(layout);
    file += difat(layout);
    // The child is an index into the directory, not a sector number: 1 is the stream's entry,
    // which must therefore come right after the root.
    file += directoryEntry("Root Entry", kStorageRoot, 1, kEndOfChain, 0);
    file += directoryEntry(name, kStreamObject, kNoStream, layout.firstStream(),
                           static_cast<std::uint32_t>(stream.size()));
    file += unusedDirectoryEntry();
    file += unusedDirectoryEntry();
    file += stream;
    // Fills up the last stream sector; the added 1 is the header, which the sector count leaves
    // out. A 4096-byte stream gives (10 + 1) * 512 = 5632 bytes.
    file.resize(std::size_t{layout.sectorCount() + 1} * kSectorSize, '\0');
    return file;
}

}  // namespace tavelund
