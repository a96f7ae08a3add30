// The export journal's reader over any file, as a crash may have cut it anywhere: a journal cut
// shorter reads as a beginning of what the whole one reads, and what it reads, carried into a new
// journal by a job that goes on from it, reads back the same.

#include <algorithm>

#include "FuzzCheck.h"
#include "export/ExportJournal.h"
#include "text/FileWriting.h"

namespace {

template <typename T>
bool beginsWith(const std::vector<T>& whole, const std::vector<T>& part) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of its own: every write looks through the folder for what a killed writer left.
    static const tavelund::fuzz::ScratchFile scratch("export_journal");
    static const bool made = std::filesystem::create_directories(scratch.path());
    (void)made;
    const std::filesystem::path file = scratch.path() / "p.csv.journal";
    const std::string_view bytes = tavelund::fuzz::bytesOf(data, size);
    FUZZ_CHECK(tavelund::writeFileAtomically(file, bytes));
    const tavelund::Result<tavelund::JournalContents> whole = tavelund::ExportJournal::read(file);
    if (!whole) {
        return 0;
    }

    // Cut where the input says, so that every length is tried over the runs.
    const std::size_t cut = size == 0 ? 0 : data[size - 1] * size / 256;
    FUZZ_CHECK(tavelund::writeFileAtomically(file, bytes.substr(0, cut)));
    if (const auto part = tavelund::ExportJournal::read(file)) {
        FUZZ_CHECK(part->form.version == whole->form.version);
        FUZZ_CHECK(beginsWith(whole->items, part->items));
        FUZZ_CHECK(beginsWith(whole->pictures, part->pictures));
    }

    tavelund::ExportJournal carried;
    FUZZ_CHECK(carried.begin(file, *whole));
    carried.close();
    const tavelund::Result<tavelund::JournalContents> again = tavelund::ExportJournal::read(file);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->form == whole->form);
    FUZZ_CHECK(again->items == whole->items);
    FUZZ_CHECK(again->pictures == whole->pictures);
    return 0;
}
