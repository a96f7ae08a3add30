#pragma once

#include <filesystem>

namespace tavelund::cli {

// The folder of the running executable (its settings live beside it); from `argv0` when the
// system cannot tell.
std::filesystem::path programDirectory(const char* argv0);

}  // namespace tavelund::cli
