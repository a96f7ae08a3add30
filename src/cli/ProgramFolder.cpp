#include "cli/ProgramFolder.h"

#include <system_error>

namespace tavelund::cli {

std::filesystem::path programFolder() {
    // Linux names the executable of a process here; a Windows build asks GetModuleFileNameW.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace tavelund::cli
