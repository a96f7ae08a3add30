// The INI reader over any file, and a write into it: the settings keys read without fault, and
// after writing a key the same key reads back what was written, whatever the file held.

#include "FuzzCheck.h"
#include "settings/IniFile.h"
#include "text/FileWriting.h"

namespace {

struct Key {
    std::string_view section;
    std::string_view key;
};

constexpr Key kKeys[] = {
    {"DL_PIC", "download"}, {"DL_PIC", "fall"},     {"PR_INFO", "price"}, {"REPLACE", "to3"},
    {"SAVE", "type"},       {"SERVICE", "gateway"}, {"new", "key"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tavelund::fuzz::ScratchFile scratch("options.ini");
    const std::filesystem::path& file = scratch.path();
    const std::string_view bytes = tavelund::fuzz::bytesOf(data, size);
    FUZZ_CHECK(tavelund::writeFileAtomically(file, bytes));
    const tavelund::IniFile ini(file);
    for (const Key& key : kKeys) {
        const tavelund::Result<std::string> value = ini.read(key.section, key.key);
        FUZZ_CHECK(value && value->find('\n') == std::string::npos);
    }
    // The written key is chosen by the input, so every key meets every kind of file.
    const Key& written = kKeys[size % std::size(kKeys)];
    FUZZ_CHECK(ini.write(written.section, written.key, "written value"));
    FUZZ_CHECK(ini.read(written.section, written.key).valueOr({}) == "written value");
    return 0;
}
