// ItemListFile::load over any file, then the rows saved and loaded again twice: no field holds a
// line end, and after one round a second changes nothing but what the save does to whichever row
// comes first.

#include "FuzzCheck.h"
#include "lists/ItemListFile.h"
#include "text/FileWriting.h"

namespace {

using Rows = std::vector<tavelund::ItemListRow>;

Rows savedAndLoaded(const std::filesystem::path& file, const Rows& rows) {
    FUZZ_CHECK(tavelund::ItemListFile::save(file, rows));
    const auto loaded = tavelund::ItemListFile::load(file);
    FUZZ_CHECK(loaded.ok());
    return *loaded;
}

// The save drops the leading spaces, ASCII and full-width, of the very first title.
Rows withoutLeadingSpaces(Rows rows) {
    if (!rows.empty()) {
        std::string& title = rows.front().title;
        std::size_t start = 0;
        while (title.compare(start, 1, " ") == 0 || title.compare(start, 2, "\xA1\xA1") == 0) {
            start += title[start] == ' ' ? 1 : 2;
        }
        title.erase(0, start);
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tavelund::fuzz::ScratchFile scratch("list.txt");
    const std::filesystem::path& file = scratch.path();
    FUZZ_CHECK(tavelund::writeFileAtomically(file, tavelund::fuzz::bytesOf(data, size)));
    const auto rows = tavelund::ItemListFile::load(file);
    FUZZ_CHECK(rows.ok());
    for (const tavelund::ItemListRow& row : *rows) {
        for (const std::string* field : {&row.title, &row.itemId, &row.price, &row.address}) {
            FUZZ_CHECK(field->find('\n') == std::string::npos);
        }
    }
    // The first round may drop rows: a line of five fields whose last is empty loads as a row
    // without an address (the split drops one empty last piece only), which is saved but does not
    // load back; the row after it may then come first, and lose its title's leading spaces.
    const Rows again = savedAndLoaded(file, *rows);
    FUZZ_CHECK(withoutLeadingSpaces(savedAndLoaded(file, again)) == withoutLeadingSpaces(again));
    return 0;
}
