#include "text/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/SystemErrors.h"

namespace tavelund {
namespace {

constexpr const char* kGbk = "CP936";
constexpr const char* kUtf8 = "UTF-8";

bool opened(iconv_t handle) {
    return handle != reinterpret_cast<iconv_t>(-1);
}

// One iconv descriptor per call: conversions run on many threads at once.
class Converter {
public:
    // The front ends have checked the conversions as they started (checkEncodings); one that
    // still cannot be had leaves no text the program could trust, so the program ends with why.
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (!opened(handle_)) {
            requireDone(Failure{std::string("iconv cannot convert from ") + from + " to " + to +
                                ": " + systemErrorText(errno)});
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

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isSurrogate(char32_t character) {
    return character >= 0xD800 && character <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x800) {
        out += static_cast<char>(0xC0 | character >> 6);
    } else {
        out += static_cast<char>(0xE0 | character >> 12);
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    }
    out += static_cast<char>(0x80 | (character & 0x3F));
}

// No GBK code has the lead byte 0xFF: the mark of a character left to iconv.
constexpr std::uint16_t kLeftToIconv = 0xFFFF;

// What iconv makes of each character from U+0080 to U+FFFF: one byte (below 0x100), two bytes
// (lead << 8 | trail) or kLeftToIconv. Built once, a character per call: iconv redoes a whole
// call's input to find where a character it cannot convert began, so long calls are slow.
const std::vector<std::uint16_t>& gbkCodes() {
    static const std::vector<std::uint16_t> codes = [] {
        std::vector<std::uint16_t> table(0x10000, kLeftToIconv);
        Converter converter(kGbk, kUtf8);
        std::string utf8;
        for (char32_t character = 0x80; character <= 0xFFFF; ++character) {
            if (isSurrogate(character)) {
                continue;
            }
            utf8.clear();
            appendUtf8(utf8, character);
            const std::string gbk = converter.convert(utf8, utf8SequenceLength);
            const auto first = static_cast<unsigned char>(gbk[0]);
            if (gbk.size() == 1) {
                table[character] = first;
            } else if (gbk.size() == 2) {
                table[character] =
                    static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(gbk[1]));
            }
        }
        return table;
    }();
    return codes;
}

// The character of the three-byte sequence at `bytes` (U+0800 to U+FFFF, surrogates included);
// 0 when the three bytes are no well-formed one.
char32_t threeByteCharacter(const unsigned char* bytes) {
    if ((bytes[0] & 0xF0) != 0xE0 || !isContinuation(bytes[1]) || !isContinuation(bytes[2])) {
        return 0;
    }
    const char32_t character =
        (char32_t{bytes[0]} & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F);
    return character >= 0x800 ? character : 0;
}

// The code the table gives for the character at `pos`, with the length of its sequence; the code
// is kLeftToIconv and the length 0 when no well-formed character the table holds (U+0080 to
// U+FFFF, no surrogate) starts there.
struct TableCode {
    std::uint16_t code = kLeftToIconv;
    std::size_t length = 0;
};

TableCode tableCode(std::string_view utf8, std::size_t pos, const std::uint16_t* codes) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data()) + pos;
    const std::size_t left = utf8.size() - pos;
    if (const char32_t character = left >= 3 ? threeByteCharacter(bytes) : 0; character != 0) {
        if (!isSurrogate(character) && codes[character] != kLeftToIconv) {
            return {codes[character], 3};
        }
        return {};
    }
    if (bytes[0] >= 0xC2 && bytes[0] <= 0xDF && left >= 2 && isContinuation(bytes[1])) {
        const char32_t character = (char32_t{bytes[0]} & 0x1F) << 6 | (bytes[1] & 0x3F);
        if (codes[character] != kLeftToIconv) {
            return {codes[character], 2};
        }
    }
    return {};
}

// The number of ASCII bytes at the start of the eight bytes of `word` as they lie in memory.
int asciiBytesAtStart(std::uint64_t word) {
    const std::uint64_t high = word & 0x8080808080808080u;
    if (high == 0) {
        return 8;
    }
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(high) / 8;
    } else {
        return std::countl_zero(high) / 8;
    }
}

// The run of three-byte characters the table holds at the start of `utf8` (Chinese text) into
// `out`, moving it on; returns the bytes read. A loop of its own, with fewer tests a character
// than the general one: most of an answer's characters are such. Surrogates are left to iconv in
// the table itself.
std::size_t convertChineseRun(std::string_view utf8, const std::uint16_t* codes, char*& out) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t pos = 0;
    char* to = out;
    while (utf8.size() - pos >= 3) {
        const char32_t character = threeByteCharacter(in + pos);
        if (character == 0 || codes[character] == kLeftToIconv) {
            break;
        }
        const std::uint16_t code = codes[character];
        // Two bytes written either way (three were read): after a code of one byte (the euro
        // sign's 0x80) the second is what comes next writes over, or what the end cuts off.
        const bool twoBytes = code > 0xFF;
        to[0] = static_cast<char>(twoBytes ? code >> 8 : code);
        to[1] = static_cast<char>(code & 0xFF);
        to += twoBytes ? 2 : 1;
        pos += 3;
    }
    out = to;
    return pos;
}

// Converts the start of `utf8` that ASCII and the table's characters make up into `out` (which
// has room for as many bytes as `utf8` has), moving it on; returns the bytes read, up to the
// first character left to iconv.
std::size_t convertByTable(std::string_view utf8, const std::uint16_t* codes, char*& out) {
    std::size_t pos = 0;
    char* to = out;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            if (utf8.size() - pos < sizeof(std::uint64_t)) {
                *to++ = utf8[pos++];
                continue;
            }
            // Eight bytes copied at once (the output never runs ahead of the input, so they fit),
            // the ASCII ones among them kept.
            std::uint64_t word = 0;
            std::memcpy(&word, utf8.data() + pos, sizeof word);
            std::memcpy(to, &word, sizeof word);
            const int ascii = asciiBytesAtStart(word);
            to += ascii;
            pos += ascii;
            continue;
        }
        if (const std::size_t run = convertChineseRun(utf8.substr(pos), codes, to); run != 0) {
            pos += run;
            continue;
        }
        const auto [code, length] = tableCode(utf8, pos, codes);
        if (length == 0) {
            break;
        }
        if (code > 0xFF) {
            *to++ = static_cast<char>(code >> 8);
        }
        *to++ = static_cast<char>(code & 0xFF);
        pos += length;
    }
    out = to;
    return pos;
}

}  // namespace

Status checkEncodings() {
    for (const auto& [to, from] : {std::pair{kGbk, kUtf8}, std::pair{kUtf8, kGbk}}) {
        const iconv_t handle = iconv_open(to, from);
        if (!opened(handle)) {
            return Failure{std::string("the system cannot convert from ") + from + " to " + to +
                           " (iconv has no converter for the pair)"};
        }
        iconv_close(handle);
    }
    return {};
}

// ASCII and the characters of the table are converted here, many times faster than through
// iconv's UTF-8 decoder; any other run of bytes goes to iconv as it stands. Such a run ends
// before a byte that is no continuation byte, where iconv's reading and the "?" rule stop anyway,
// so the result is byte for byte what converting the whole text with iconv gives.
std::string utf8ToGbk(std::string_view utf8) {
    std::string gbk;
    utf8ToGbk(utf8, gbk);
    return gbk;
}

void utf8ToGbk(std::string_view utf8, std::string& gbk) {
    const std::uint16_t* codes = gbkCodes().data();
    gbk.resize(utf8.size());  // the table never writes more bytes than it reads
    std::size_t written = 0;
    for (std::size_t pos = 0;;) {
        char* out = gbk.data() + written;
        pos += convertByTable(utf8.substr(pos), codes, out);
        written = static_cast<std::size_t>(out - gbk.data());
        if (pos == utf8.size()) {
            break;
        }
        // A run the table does not hold, up to the next ASCII byte or character it holds, goes to
        // iconv as it stands.
        std::size_t end = pos + 1;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80 &&
               tableCode(utf8, end, codes).length == 0) {
            ++end;
        }
        const std::string part =
            Converter(kGbk, kUtf8).convert(utf8.substr(pos, end - pos), utf8SequenceLength);
        gbk.resize(written);
        gbk += part;
        written = gbk.size();
        gbk.resize(written + utf8.size() - end);
        pos = end;
    }
    gbk.resize(written);
}

std::string gbkToUtf8(std::string_view gbk) {
    return Converter(kUtf8, kGbk).convert(gbk, gbkSequenceLength);
}

std::filesystem::path gbkPath(std::string_view gbk) {
    return std::filesystem::path(gbkToUtf8(gbk));
}

std::string pathText(const std::filesystem::path& path) {
    return utf8ToGbk(path.string());
}

std::string pathUtf8(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace tavelund
