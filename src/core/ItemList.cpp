/*
 * Keeps the shared rows and makes each one fit for saving before it is stored. Incoming rows are
 * fitted on the caller's own copy before the mutex is taken, so other threads do not wait for that
 * work. Readers get copies, and the revision moves under the same lock as the rows. Calling rows
 * and revision separately can still let a change in between them.
 */
#include "core/ItemList.h"

#include <algorithm>
#include <unordered_set>

#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr std::string_view kFullWidthBar = "\xA3\xFC";  // "｜"

// One field without what the list file reads as the end of a field or of a line.
std::string fitField(std::string_view field) {
    const std::string whole = markBrokenCharacters(field);
    std::string fit;
    fit.reserve(whole.size());
    bool afterBar = false;
    for (std::size_t pos = 0; pos < whole.size();) {
        const std::size_t len = gbkCharLength(whole, pos);
        const char c = whole[pos];
        if (len == 1 && (c == '\r' || c == '\n')) {
            fit += ' ';
        } else if (len == 1 && c == '|') {
            // Neighbours are judged in the source text, not in the output, so both bars of "a||b"
            // are replaced while the one in "a|b" stays.
            const bool beforeBar = pos + 1 == whole.size() || whole[pos + 1] == '|';
            fit += afterBar || beforeBar ? kFullWidthBar : "|";
        } else {
            fit.append(whole, pos, len);
        }
        // The length test matters because "|" can also be the second byte of a GBK character.
        afterBar = len == 1 && c == '|';
        pos += len;
    }
    return fit;
}

}  // namespace

ItemListRow fitForListFile(ItemListRow row) {
    // Trimming comes last, so spaces made from leading line breaks go too: "\r\nA" ends as "A".
    return {std::string(trimLeadingSpaces(fitField(row.title))), fitField(row.price),
            fitField(row.address), fitField(row.itemId)};
}

std::size_t ItemList::size() const {
    std::lock_guard lock(mutex_);
    return rows_.size();
}

ItemListRow ItemList::row(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return index < rows_.size() ? rows_[index] : ItemListRow{};
}

std::vector<ItemListRow> ItemList::rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

std::uint64_t ItemList::revision() const {
    std::lock_guard lock(mutex_);
    return revision_;
}

void ItemList::append(ItemListRow row) {
    row = fitForListFile(std::move(row));
    std::lock_guard lock(mutex_);
    rows_.push_back(std::move(row));
    ++revision_;
}

std::size_t ItemList::appendNew(std::vector<ItemListRow> rows) {
    for (ItemListRow& row : rows) {
        row = fitForListFile(std::move(row));
    }
    std::lock_guard lock(mutex_);
    // Filled under the same lock as the appending, or two callers could both add one id.
    std::unordered_set<std::string> listed;
    for (const ItemListRow& row : rows_) {
        listed.insert(row.itemId);
    }
    std::size_t leftOut = 0;
    for (ItemListRow& row : rows) {
        // With 7 listed, incoming ids 7, 8, 8 and an empty one add 8 and the empty one, and return
        // 2.
        if (!row.itemId.empty() && !listed.insert(row.itemId).second) {
            ++leftOut;
        } else {
            rows_.push_back(std::move(row));
        }
    }
    if (leftOut < rows.size()) {
        ++revision_;
    }
    return leftOut;
}

void ItemList::removeRows(std::vector<std::size_t> indices) {
    // The binary search below needs sorted positions; repeated ones or ones past the end do no
    // harm.
    std::sort(indices.begin(), indices.end());
    std::lock_guard lock(mutex_);
    std::vector<ItemListRow> kept;
    kept.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!std::binary_search(indices.begin(), indices.end(), i)) {
            kept.push_back(std::move(rows_[i]));
        }
    }
    rows_ = std::move(kept);
    ++revision_;
}

void ItemList::clear() {
    replaceAll({});
}

void ItemList::replaceAll(std::vector<ItemListRow> rows) {
    for (ItemListRow& row : rows) {
        row = fitForListFile(std::move(row));
    }
    std::lock_guard lock(mutex_);
    rows_ = std::move(rows);
    ++revision_;
}

}  // namespace tavelund
