#include "lists/BiffStream.h"

#include <algorithm>

#include "lists/LittleEndian.h"

namespace tavelund {
namespace {

constexpr std::size_t kRecordHeader = 4;
// Character count and option flags of a stored string.
constexpr std::size_t kStringHeader = 3;
constexpr std::uint8_t kUtf16 = 0x01;

}  // namespace

void BiffStream::add(std::uint16_t type, std::string_view data) {
    appendUint16(bytes_, type);
    appendUint16(bytes_, static_cast<std::uint16_t>(data.size()));
    bytes_.append(data);
}

void BiffStream::patchUint32(std::size_t position, std::uint32_t value) {
    std::string bytes;
    appendUint32(bytes, value);
    bytes_.replace(position, bytes.size(), bytes);
}

// A string's header and its first character are never split from each other; when its
// characters run over the end of a record they go on in a CONTINUE record that starts with the
// option flags again. A character is never split.
void BiffStream::addSharedStrings(const std::vector<std::u16string>& strings,
                                  std::uint32_t references) {
    std::uint16_t type = biff::kSst;
    std::string record;
    appendUint32(record, references);
    appendUint32(record, static_cast<std::uint32_t>(strings.size()));
    auto flush = [&] {
        add(type, record);
        record.clear();
        type = biff::kContinue;
    };

    // The index points at every bucketSize-th string, in at most 128 buckets.
    const std::size_t bucketSize = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    std::string index;
    appendUint16(index, static_cast<std::uint16_t>(bucketSize));

    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::u16string& text = strings[i];
        const std::size_t firstCharacter = text.empty() ? 0 : 2;
        if (record.size() + kStringHeader + firstCharacter > kMaxRecordData) {
            flush();
        }
        if (i % bucketSize == 0) {
            const std::size_t inRecord = kRecordHeader + record.size();
            appendUint32(index, static_cast<std::uint32_t>(size() + inRecord));
            appendUint16(index, static_cast<std::uint16_t>(inRecord));
            appendUint16(index, 0);
        }
        appendUint16(record, static_cast<std::uint16_t>(text.size()));
        appendUint8(record, kUtf16);
        for (std::size_t done = 0;;) {
            const std::size_t room = (kMaxRecordData - record.size()) / 2;
            const std::size_t end = std::min(text.size(), done + room);
            for (; done < end; ++done) {
                appendUint16(record, static_cast<std::uint16_t>(text[done]));
            }
            if (done == text.size()) {
                break;
            }
            flush();
            appendUint8(record, kUtf16);
        }
    }
    flush();
    add(biff::kExtSst, index);
}

}  // namespace tavelund
