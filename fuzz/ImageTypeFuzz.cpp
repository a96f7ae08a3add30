// imageTypeOf over any bytes: one of the known types, or at most ten signature characters and
// ".JPG".

#include "FuzzCheck.h"
#include "export/PictureFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = tavelund::fuzz::bytesOf(data, size);
    const std::string type = tavelund::imageTypeOf(bytes);
    const std::string signature = tavelund::imageSignatureText(bytes);
    FUZZ_CHECK(signature.size() <= 20);
    if (type.ends_with(".JPG")) {
        FUZZ_CHECK(type.size() <= 14);
        FUZZ_CHECK(signature.starts_with(type.substr(0, type.size() - 4)));
    } else {
        FUZZ_CHECK(type.size() >= 3 && type.size() <= 4);
    }
    return 0;
}
