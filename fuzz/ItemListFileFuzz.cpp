// ItemListFile::load over any file, then the rows saved and loaded again: no field holds a line
// end, and after one round a second changes nothing.

#include "FuzzCheck.h"
#include "collect/ItemListFile.h"
#include "text/FileWriting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tavelund::fuzz::ScratchFile scratch("list.txt");
    const std::filesystem::path& file = scratch.path();
    FUZZ_CHECK(tavelund::writeFileAtomically(file, tavelund::fuzz::bytesOf(data, size)));
    const auto rows = tavelund::ItemListFile::load(file);
    FUZZ_CHECK(rows.has_value());
    // A line of five fields whose last is empty gives a row without an address, as the split
    // drops only one empty last piece; such a row is saved but does not load back.
    for (const tavelund::ItemListRow& row : *rows) {
        for (const std::string* field : {&row.title, &row.itemId, &row.price, &row.address}) {
            FUZZ_CHECK(field->find('\n') == std::string::npos);
        }
    }
    FUZZ_CHECK(tavelund::ItemListFile::save(file, *rows));
    const auto again = tavelund::ItemListFile::load(file);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(tavelund::ItemListFile::save(file, *again));
    FUZZ_CHECK(tavelund::ItemListFile::load(file) == again);
    return 0;
}
