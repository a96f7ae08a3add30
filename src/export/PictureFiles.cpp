/*
 * Names picture files, tells a picture's type from its first bytes, and writes the bytes to disk.
 * PictureNames keeps the names drawn in a job under a mutex, as several workers draw at once; the
 * other functions share no changing state. The type is found by turning the bytes into a signature
 * text and comparing its start with an ordered table.
 */
#include "export/PictureFiles.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>

#include "text/Md5Text.h"
#include "text/SystemTexts.h"
#include "text/TimeText.h"

namespace tavelund {
namespace {

constexpr std::size_t kSignatureBytes = 10;

struct SignatureRule {
    std::initializer_list<std::string_view> starts;  // tried in order, compared whole
    std::string_view type;
};

// Matched in order; the first start that fits decides. The starts are written for two-digit bytes
// while the signature drops leading zeros, so some never match (the cursor's, "0A" of pcx).
const std::array<SignatureRule, 11>& signatureRules() {
    static const std::array<SignatureRule, 11> rules{{
        {{"FFD8"}, "jpg"},
        {{"0000020000", "0000100000"}, "tga"},
        {{"474946383961", "474946383761"}, "gif"},
        {{"89504E47"}, "png"},
        {{"424D"}, "bmp"},
        {{"0A"}, "pcx"},
        {{"4D4D", "4949"}, "tiff"},
        {{"0000010001002020", "00001001002020"}, "ico"},
        {{"0000020001002020"}, "cur"},
        {{"464F524D"}, "iff"},
        {{"52494646"}, "ani"},
    }};
    return rules;
}

}  // namespace

PictureNames::PictureNames() : clock_([] { return millisecondsText(currentLocalTime()); }) {}

void PictureNames::reset() {
    std::lock_guard lock(mutex_);
    used_.clear();
}

std::string PictureNames::next(std::string_view title, std::string_view itemId) {
    // The clock is read outside the lock, so a clock passed in must stand being called by several
    // workers at once.
    const std::string hashed = clock_() + std::string(title) + std::string(itemId);
    std::lock_guard lock(mutex_);
    std::string name = md5Text(hashed);
    // The second picture with the same text hashes it with "#1" added, the third finds that taken
    // and uses "#2". Check and insert stay under one lock, or two workers could draw the same
    // name.
    for (int counter = 1; used_.contains(name); ++counter) {
        name = md5Text(hashed + "#" + std::to_string(counter));
    }
    used_.insert(name);
    return name;
}

std::string imageSignatureText(std::string_view bytes) {
    std::string signature;
    for (std::size_t i = 0; i < bytes.size() && i < kSignatureBytes; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0) {
            signature += "00";
        } else {
            // Room for two digits and the terminating null, enough for the largest byte, "FF".
            char hex[3];
            std::snprintf(hex, sizeof hex, "%X", byte);
            signature += hex;
        }
    }
    return signature;
}

std::string imageTypeOf(std::string_view bytes) {
    const std::string signature = imageSignatureText(bytes);
    for (const SignatureRule& rule : signatureRules()) {
        for (std::string_view start : rule.starts) {
            // Bytes 00 00 01 00 01 00 20 20 read "00001001002020", which the second "ico" start
            // fits.
            if (signature.starts_with(start)) {
                return std::string(rule.type);
            }
        }
    }
    // This cuts characters, not bytes: data beginning "<html>" reads "3C68746D6C3E" and gives
    // "3C68746D6C.JPG". Empty data gives just ".JPG".
    return signature.substr(0, kSignatureBytes) + ".JPG";
}

Status writePictureFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return Failure{std::strerror(errno)};
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the check, because a full disk may show only when the buffered bytes go out.
    out.flush();
    if (!out) {
        // Kept before the close and the removal, which can change errno.
        const std::string reason = std::strerror(errno);
        // Part of the bytes may be on disk (a full disk, a file size limit): no broken picture
        // is left behind.
        out.close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return Failure{reason};
    }
    return {};
}

std::string fittedPictureLine(std::string_view fileName, const FittedPicture& fitted) {
    // Rounded up, so 1 byte shows as 1 and 1025 bytes as 2; only an empty picture shows 0.
    const auto kilobytes = [](std::size_t bytes) { return (bytes + 1023) / 1024; };
    return systemText(Text::PictureFitted, fileName, kilobytes(fitted.before.bytes),
                      fitted.before.width, fitted.before.height, kilobytes(fitted.after.bytes),
                      fitted.after.width, fitted.after.height);
}

}  // namespace tavelund
