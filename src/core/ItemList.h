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

// The row as the list keeps it, fit for the list file (lists/ItemListFile.h), which joins the
// fields with "||", ends each line with CRLF, escapes nothing and drops the spaces before the
// first title: line breaks become spaces, a "|" next to another or ending a field becomes the
// full-width "｜", a character cut short becomes "?", and the title loses its leading spaces.
// Every row enters the list through it, so every row of the list saves and loads back as itself
// (but for one without an address, which the file cannot hold).
ItemListRow fitForListFile(ItemListRow row);

// Thread-safe rows, read by position. Every change is whole: a row is never seen half written.
// A view follows the list by its revision, which changes with every change of the rows. Rows
// are kept as fitForListFile makes them.
class ItemList {
public:
    std::size_t size() const;
    // A row beyond the end reads as empty texts.
    ItemListRow row(std::size_t index) const;
    std::vector<ItemListRow> rows() const;
    std::uint64_t revision() const;

    void append(ItemListRow row);
    // Appends, in order, the rows whose item id neither the list nor an earlier row of `rows`
    // holds (a row without an id always goes in): the listing tool refuses an item's second
    // copy. Returns how many rows were left out as already listed.
    std::size_t appendNew(std::vector<ItemListRow> rows);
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
