#pragma once

#include <string>

namespace tavelund::testing {

// The shape of a picture file's name in a package: an MD5, 32 lower-case hexadecimal digits.
inline bool looksLikePictureName(const std::string& name) {
    return name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace tavelund::testing
