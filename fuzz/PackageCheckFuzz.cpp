// The package reader and the check over any file a seller may name: the reader hands out the
// file's bytes whole, record by record, each starting on the line an editor shows it on; the check
// fails only on text that is no CSV, and every finding names a line of the file.

#include "FuzzCheck.h"
#include "export/PackageCheck.h"
#include "export/PackageReader.h"
#include "text/FileWriting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of its own: every write looks through the folder for what a killed writer left.
    static const tavelund::fuzz::ScratchFile scratch("package_check");
    static const bool made = std::filesystem::create_directories(scratch.path());
    (void)made;
    const std::filesystem::path file = scratch.path() / "p.csv";
    const std::string_view bytes = tavelund::fuzz::bytesOf(data, size);
    FUZZ_CHECK(tavelund::writeFileAtomically(file, bytes));

    tavelund::Result<tavelund::PackageReader> reader = tavelund::PackageReader::open(file);
    FUZZ_CHECK(reader.ok());
    std::string whole;
    while (!reader->atEnd()) {
        const tavelund::Result<tavelund::PackageRecord> record = reader->next();
        FUZZ_CHECK(record.ok());
        FUZZ_CHECK(!record->text.empty());
        FUZZ_CHECK(record->firstLine == tavelund::editorLineEnds(whole) + 1);
        whole += record->text;
    }
    FUZZ_CHECK(whole == bytes);

    const tavelund::Result<tavelund::PackageCheck> check = tavelund::checkPackage(file);
    if (check) {
        const std::size_t lines = tavelund::editorLineEnds(bytes) + 1;
        for (const tavelund::PackageFinding& finding : check->findings) {
            FUZZ_CHECK(finding.line >= 1 && finding.line <= lines);
        }
        FUZZ_CHECK(!tavelund::verdictLine(*check).empty());
    }
    return 0;
}
