#include "core/ItemList.h"

#include <algorithm>

namespace tavelund {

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
    std::lock_guard lock(mutex_);
    rows_.push_back(std::move(row));
    ++revision_;
}

void ItemList::removeRows(std::vector<std::size_t> indices) {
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
    std::lock_guard lock(mutex_);
    rows_ = std::move(rows);
    ++revision_;
}

}  // namespace tavelund
