#pragma once
// A file's bytes for a test to compare; empty when it cannot be read.

#include <filesystem>
#include <string>

#include "text/FileWriting.h"

namespace tavelund::testing {

inline std::string fileText(const std::filesystem::path& path) {
    return readWholeFile(path).valueOr({});
}

}  // namespace tavelund::testing
