#include "Pictures.h"

#include <boost/crc.hpp>

namespace tavelund::sandbox {
namespace {

// Made by hand, segment by segment; each decodes with common image libraries.
const unsigned char kJpeg[] = {
    // SOI
    0xFF,
    0xD8,
    // APP0 JFIF 1.01
    0xFF,
    0xE0,
    0x00,
    0x10,
    0x4A,
    0x46,
    0x49,
    0x46,
    0x00,
    0x01,
    0x01,
    0x00,
    0x00,
    0x01,
    0x00,
    0x01,
    0x00,
    0x00,
    // DQT: table 0, all 1
    0xFF,
    0xDB,
    0x00,
    0x43,
    0x00,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    0x01,
    // SOF0: 8 bits, 8 x 8, one component
    0xFF,
    0xC0,
    0x00,
    0x0B,
    0x08,
    0x00,
    0x08,
    0x00,
    0x08,
    0x01,
    0x01,
    0x11,
    0x00,
    // DHT: DC table 0, one code of length 1 for category 0
    0xFF,
    0xC4,
    0x00,
    0x14,
    0x00,
    0x01,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    // DHT: AC table 0, one code of length 1 for end of block
    0xFF,
    0xC4,
    0x00,
    0x14,
    0x10,
    0x01,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    // SOS: one component, tables 0/0, spectrum 0-63
    0xFF,
    0xDA,
    0x00,
    0x08,
    0x01,
    0x01,
    0x00,
    0x00,
    0x3F,
    0x00,
    // scan: DC difference 0, end of block, padded with ones (a grey block)
    0x3F,
    // EOI
    0xFF,
    0xD9,
};

const unsigned char kPng[] = {
    // signature
    0x89,
    0x50,
    0x4E,
    0x47,
    0x0D,
    0x0A,
    0x1A,
    0x0A,
    // IHDR: 2 x 2, 8 bits, RGB
    0x00,
    0x00,
    0x00,
    0x0D,
    0x49,
    0x48,
    0x44,
    0x52,
    0x00,
    0x00,
    0x00,
    0x02,
    0x00,
    0x00,
    0x00,
    0x02,
    0x08,
    0x02,
    0x00,
    0x00,
    0x00,
    0xFD,
    0xD4,
    0x9A,
    0x73,
    // IDAT: rows (filter 0) of orange, blue / green, white, deflated
    0x00,
    0x00,
    0x00,
    0x16,
    0x49,
    0x44,
    0x41,
    0x54,
    0x78,
    0xDA,
    0x63,
    0xB8,
    0xE0,
    0xA0,
    0xA0,
    0x90,
    0x70,
    0x81,
    0x41,
    0x61,
    0x81,
    0xC3,
    0xFF,
    0xFF,
    0xFF,
    0x01,
    0x24,
    0xF8,
    0x06,
    0x7E,
    0xA3,
    0x22,
    0xA1,
    0x03,
    // IEND
    0x00,
    0x00,
    0x00,
    0x00,
    0x49,
    0x45,
    0x4E,
    0x44,
    0xAE,
    0x42,
    0x60,
    0x82,
};

const unsigned char kGif[] = {
    // "GIF89a", 1 x 1, global colour table of 2 entries
    0x47,
    0x49,
    0x46,
    0x38,
    0x39,
    0x61,
    0x01,
    0x00,
    0x01,
    0x00,
    0x80,
    0x00,
    0x00,
    // colours: orange, white
    0xD0,
    0x40,
    0x20,
    0xFF,
    0xFF,
    0xFF,
    // image descriptor: 1 x 1 at 0,0
    0x2C,
    0x00,
    0x00,
    0x00,
    0x00,
    0x01,
    0x00,
    0x01,
    0x00,
    0x00,
    // LZW, code size 2: clear, 0, end
    0x02,
    0x02,
    0x44,
    0x01,
    0x00,
    // trailer
    0x3B,
};

std::string_view bytesOf(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

std::string_view jpegPicture() {
    return bytesOf(kJpeg, sizeof kJpeg);
}

std::string_view pngPicture() {
    return bytesOf(kPng, sizeof kPng);
}

std::string_view gifPicture() {
    return bytesOf(kGif, sizeof kGif);
}

namespace {

std::string bigEndian(std::size_t value, int bytes) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        text += static_cast<char>((value >> shift) & 0xFF);
    }
    return text;
}

std::string jpegComment(std::string_view mark) {
    return "\xFF\xFE" + bigEndian(mark.size() + 2, 2) + std::string(mark);
}

std::string pngTextChunk(std::string_view mark) {
    const std::string data = "tEXt" + std::string("Comment\0", 8) + std::string(mark);
    boost::crc_32_type crc;
    crc.process_bytes(data.data(), data.size());
    return bigEndian(data.size() - 4, 4) + data + bigEndian(crc.checksum(), 4);
}

std::string gifComment(std::string_view mark) {
    std::string extension = "\x21\xFE";
    for (std::size_t at = 0; at < mark.size(); at += 255) {
        const std::string_view block = mark.substr(at, 255);
        extension += static_cast<char>(block.size());
        extension += block;
    }
    return extension + '\0';
}

}  // namespace

std::string markedPicture(std::string_view picture, std::string_view mark) {
    std::string bytes(picture);
    if (bytes.starts_with("\xFF\xD8")) {
        // After SOI and, when it is there, the APP0 segment that JFIF wants first.
        std::size_t at = 2;
        if (bytes.compare(at, 2, "\xFF\xE0") == 0) {
            at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8) +
                  static_cast<unsigned char>(bytes[at + 3]);
        }
        return bytes.insert(at, jpegComment(mark));
    }
    if (bytes.starts_with("\x89PNG")) {
        return bytes.insert(8 + 25, pngTextChunk(mark));  // signature, then IHDR
    }
    if (bytes.starts_with("GIF8") && bytes.ends_with('\x3B')) {
        return bytes.insert(bytes.size() - 1, gifComment(mark));
    }
    return bytes;
}

}  // namespace tavelund::sandbox
