#pragma once
// The item list that collection fills and the export reads, shared between threads.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tavelund {

// One row: columns 0 title ("名称"), 1 price ("价格"), 2 item page address ("宝贝地址"),
// 3 item id ("ID"); GBK texts.
struct ItemListRow {
    std::string title;
    std::string price;
    std::string address;
    std::string itemId;

    friend bool operator==(const ItemListRow&, const ItemListRow&) = default;
};

// Thread-safe rows, read by position. Every change is whole: a row is never seen half written.
// A view follows the list by its revision, which changes with every change of the rows.
class ItemList {
public:
    std::size_t size() const;
    // A row beyond the end reads as empty texts.
    ItemListRow row(std::size_t index) const;
    std::vector<ItemListRow> rows() const;
    std::uint64_t revision() const;

    void append(ItemListRow row);
    // Removes exactly the rows at these positions; the others keep their order.
    void removeRows(std::vector<std::size_t> indices);
    void clear();
    void replaceAll(std::vector<ItemListRow> rows);

private:
    mutable std::mutex mutex_;
    std::vector<ItemListRow> rows_;
    std::uint64_t revision_ = 0;
};

}  // namespace tavelund
