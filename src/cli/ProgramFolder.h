#pragma once
// The folder of the running executable, where the settings live.

#include <filesystem>

namespace tavelund::cli {

// Empty when the platform cannot tell.
std::filesystem::path programFolder();

}  // namespace tavelund::cli
