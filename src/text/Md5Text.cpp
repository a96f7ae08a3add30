/*
 * Hashes a byte string with OpenSSL's one-call MD5 and spells the digest in hexadecimal, high half
 * of each byte first; the short form is cut from the middle of the long one.
 */
#include "text/Md5Text.h"

#include <openssl/evp.h>

namespace tavelund {

std::string md5Text(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

std::string shortMd5Text(std::string_view bytes) {
    return md5Text(bytes).substr(8, 16);
}

}  // namespace tavelund
