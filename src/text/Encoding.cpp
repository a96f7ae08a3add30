#include "text/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace tavelund {
namespace {

// One iconv descriptor per call: conversions run on many threads at once.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert between these code pages");
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `input`; a sequence that cannot be converted becomes "?" and the input moves on
    // by `skipLength(rest)` bytes.
    template <typename SkipLength>
    std::string convert(std::string_view input, SkipLength skipLength) {
        std::string output;
        char buffer[4096];
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, out);
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL: an unconvertible or cut-off sequence.
            output += '?';
            std::size_t skip = std::min(inLeft, skipLength(std::string_view(in, inLeft)));
            in += skip;
            inLeft -= skip;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

private:
    iconv_t handle_;
};

std::size_t utf8SequenceLength(std::string_view rest) {
    auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A broken sequence is skipped one byte at a time.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

std::size_t gbkSequenceLength(std::string_view rest) {
    auto lead = static_cast<unsigned char>(rest[0]);
    return (lead >= 0x81 && lead <= 0xFE && rest.size() > 1) ? 2 : 1;
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    return Converter("CP936", "UTF-8").convert(utf8, utf8SequenceLength);
}

std::string gbkToUtf8(std::string_view gbk) {
    return Converter("UTF-8", "CP936").convert(gbk, gbkSequenceLength);
}

std::filesystem::path gbkPath(std::string_view gbk) {
    return std::filesystem::path(gbkToUtf8(gbk));
}

std::string pathText(const std::filesystem::path& path) {
    return utf8ToGbk(path.string());
}

}  // namespace tavelund
