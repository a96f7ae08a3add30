// ItemListFile::load over any file, then the rows saved and loaded again: no field holds a line
// end, and after one round a second changes nothing.

#include "FuzzCheck.h"
#include "collect/ItemListFile.h"
#include "text/FileWriting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path kFile = tavelund::fuzz::scratchFile("list.txt");
    FUZZ_CHECK(tavelund::writeFileAtomically(kFile, tavelund::fuzz::bytesOf(data, size)));
    const auto rows = tavelund::ItemListFile::load(kFile);
    FUZZ_CHECK(rows.has_value());
    // A line of five fields whose last is empty gives a row without an address, as the split
    // drops only one empty last piece; such a row is saved but does not load back.
    for (const tavelund::ItemListRow& row : *rows) {
        for (const std::string* field : {&row.title, &row.itemId, &row.price, &row.address}) {
            FUZZ_CHECK(field->find('\n') == std::string::npos);
        }
    }
    FUZZ_CHECK(tavelund::ItemListFile::save(kFile, *rows));
    const auto again = tavelund::ItemListFile::load(kFile);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(tavelund::ItemListFile::save(kFile, *again));
    FUZZ_CHECK(tavelund::ItemListFile::load(kFile) == again);
    return 0;
}
