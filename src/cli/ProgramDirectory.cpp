#include "ProgramDirectory.h"

namespace tavelund::cli {

std::filesystem::path programDirectory(const char* argv0) {
    std::error_code error;
    // Linux names the executable here; elsewhere the call fails and argv[0] stands in.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return executable.parent_path();
    }
    return std::filesystem::absolute(argv0, error).parent_path();
}

}  // namespace tavelund::cli
